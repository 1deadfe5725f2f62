// What the tests of the adapter reports share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/format.h"
#include "support/box.h"
#include "support/device.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {

inline constexpr char kLeftOut[] = "(no such line)";

// The values on all lines with this label.
inline std::vector<std::string> Fields(const Outcome& outcome, const char* label) {
  const std::string start = Format("%-31s: ", label);
  std::vector<std::string> values;
  for (const std::string& line : Lines(outcome.out)) {
    if (line.starts_with(start)) values.push_back(line.substr(start.size()));
  }
  return values;
}

// The value on the first line with this label.
inline std::string Field(const Outcome& outcome, const char* label) {
  const std::vector<std::string> values = Fields(outcome, label);
  return values.empty() ? kLeftOut : values.front();
}

// The value of the first attribute with this name.
inline std::string Attribute(const Outcome& outcome, const std::string& name) {
  if (XPath(outcome.out, "count(//@" + name + ")") == "0") return kLeftOut;
  return XPath(outcome.out, "//@" + name);
}

// Makes the machine one of a single card, described by these JSON members.
inline void UseCard(const std::string& members) { UseMachine("{\"cards\": [{" + members + "}]}"); }

// The command fails alike in text and in XML.
inline void ExpectFailure(const std::string& command_line, int result, const std::string& message) {
  const Outcome text = RunHost(command_line);
  EXPECT_EQ(text.result, result) << command_line;
  EXPECT_EQ(text.out, message + "\n");
  const Outcome xml = RunHost(command_line + " -x");
  EXPECT_EQ(xml.result, result) << command_line;
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ");
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " " + message + " ");
}

}  // namespace kavu::test
