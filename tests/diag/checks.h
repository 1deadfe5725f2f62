// What the tests of the diagnostics ask of an output.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "support/box.h"
#include "support/device.h"
#include "support/run.h"

namespace kavu::test {

// Runs a line, and expects its result and each of the texts. Earlier device calls are forgotten.
inline Outcome ExpectRun(std::string_view line, int result,
                         std::initializer_list<std::string_view> texts = {}) {
  ForgetDeviceCalls();
  const Outcome outcome = RunHost(line);
  EXPECT_EQ(outcome.result, result) << line << outcome;
  for (const std::string_view text : texts) {
    EXPECT_TRUE(outcome.Says(text)) << line << " lacks: " << text << outcome;
  }
  return outcome;
}

}  // namespace kavu::test
