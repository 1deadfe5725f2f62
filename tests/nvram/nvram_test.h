// What the NVRAM tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/box.h"
#include "support/device.h"
#include "support/run.h"
#include "support/xml.h"
#include "zdm/nvram.h"

namespace kavu::test {

inline Outcome RunOn(const std::string& word, uint32_t instance, const std::string& rest) {
  return RunHost(word + " " + std::to_string(instance) + " " + rest);
}

// Runs a command line, and expects its result and a part of its output.
inline void ExpectRun(const std::string& line, int result, const std::string& text = "") {
  const Outcome outcome = RunHost(line);
  EXPECT_EQ(outcome.result, result) << line << "\n" << outcome;
  EXPECT_TRUE(outcome.Says(text)) << line << "\n" << outcome;
}

// A definition file in which the line that starts with `label` is replaced.
inline std::string WithLine(std::string file, const std::string& label, const std::string& line) {
  const size_t start = file.find("\n" + label) + 1;
  EXPECT_NE(start, 0U) << label;
  return file.replace(start, file.find('\n', start) - start, line);
}

inline std::string WithValue(const std::string& file, const std::string& label, uint32_t value) {
  const size_t start = file.find("\n" + label) + 1;
  const std::string prefix = file.substr(start, file.find('=', start) + 1 - start);
  return WithLine(file, label, prefix + " " + std::to_string(value));
}

}  // namespace kavu::test
