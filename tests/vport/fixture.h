// What the tests of virtual ports and target links share.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/numbers.h"
#include "frame/text.h"
#include "info/reports.h"
#include "inventory/adapter_list.h"
#include "support/menu.h"

namespace kavu::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// The name of the virtual port of instance 0, or 1, that has this second byte.
inline std::string Vport(int byte, int instance = 0) {
  return Format("21:%02x:00:24:ff:00:01:%02x", byte, instance);
}

// An 8 Gb card. The names of `vports` have their ids as second bytes.
inline void UseVports(const std::string& vports, int ports = 1) {
  UseCard(Format(R"("device": "0x2532", "ports": %d, "vports": %s)", ports, vports.c_str()));
}

inline AdapterEntry& VportEntry(int byte) {
  StartMenus();
  return *FindAdapterInAdapterListByWWN(*WWNatoi(Vport(byte)));
}

inline std::vector<std::string> ListedVports(int instance = 0) {
  return Fields(RunHost(Format("-vp %d list all", instance)), "Port Name");
}

// Each line is refused with its text, before any device is touched.
inline void ExpectRefusals(const std::vector<std::pair<std::string, std::string>>& cases) {
  for (const auto& [line, text] : cases) {
    const Outcome outcome = RunHost(line);
    EXPECT_EQ(outcome.result, 134) << line;
    EXPECT_TRUE(outcome.HasLine(text)) << line << '\n' << outcome;
  }
  EXPECT_THAT(DeviceCalls(), IsEmpty());
}

}  // namespace kavu::test
