// The FCoE engine of the `converged` machine, which is instance 4.
#pragma once

#include <gmock/gmock.h>

#include "support/box.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// `keys` are members of the description of the chip.
inline void UseEngine(const std::string& keys = "") {
  UseMachine(R"({"base": "converged", "tolva": {)" + keys + "}}");
}

// Changes the chip's reply to one type of information.
inline void UseReply(int type, const std::string& changes) {
  UseEngine(R"("replies": {")" + std::to_string(type) + R"(": {)" + changes + "}}");
}

inline Outcome Fcoe(const std::string& words) { return RunHost("-fcoe 4 " + words); }

inline std::vector<std::string> ChipWrites() {
  std::vector<std::string> calls = DeviceCalls("ZDTolvaMgt");
  std::erase_if(calls, [](const std::string& call) {
    return testing::Value(call, testing::ContainsRegex("command=2|operation=[03]"));
  });
  return calls;
}

}  // namespace kavu::test
