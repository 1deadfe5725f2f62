// What the tests of targets and LUNs share.
#pragma once

#include "info/reports.h"
#include "support/device.h"

namespace kavu::test {

// A target that no machine has, and the port name of instance 0.
inline const std::string kStranger = "50:06:01:68:b0:00:00:99";
inline const std::string kPortName = "21:00:00:24:ff:00:01:00";
inline const std::string kBlockRule(60, '-');

// Makes the machine one port that sees these targets. `card` has further members of the card.
inline void UseTargets(const std::string& targets, const std::string& card = "") {
  UseMachine(R"({"targets": [)" + targets + R"(], "cards": [{"device": "0x2281", "model": "M")" +
             (card.empty() ? "" : ", " + card) + "}]}");
}

}  // namespace kavu::test
