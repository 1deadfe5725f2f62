// A port that could not be opened is named once wherever ports are listed, its virtual ports with
// it, and no device call goes to it: it has no handle.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/format.h"
#include "kavu/kavu.h"
#include "support/box.h"
#include "support/menu.h"
#include "support/run.h"

namespace kavu::test {
namespace {

std::string Unopened(uint32_t instance) {
  return Format("ZDOpenDevice port=%u status=0x20000070", instance);
}

// The lists of ports on the command line, and the host's main menu. The report of everything on
// one port lists the host's ports too.
constexpr const char* kListings[] = {"-g",     "-g -x",       "-i all",      "-t all",
                                     "-z all", "-z 0",        "-z 0 -x",     "-tp",
                                     "-c all", "-e all view", "-p all view", "-dm all general"};

std::string Named(uint32_t instance) {
  return Format("Unable to query adapter information (HBA %u)!", instance);
}

// The lab's ports, as the adapter list of a clean discovery has them.
std::vector<uint32_t> LabInstances() {
  StartMenus();
  std::vector<uint32_t> instances;
  for (const AdapterEntry* entry = KAVU_GetAdapterList()->First; entry; entry = entry->Next) {
    instances.push_back(entry->Instance);
  }
  return instances;
}

// No call of any kind in the log goes through handle 0, which no opened port has.
void ExpectNoCallWithoutHandle(const std::string& what) {
  const std::vector<std::string> calls = DeviceCalls();
  EXPECT_FALSE(calls.empty()) << what;
  for (const std::string& call : calls) {
    EXPECT_THAT(call, testing::Not(testing::HasSubstr("handle=0x0 "))) << what;
  }
}

TEST(UnopenedPorts, AreNamedOnceInEveryListAndCalledNever) {
  const std::vector<uint32_t> instances = LabInstances();
  ASSERT_EQ(instances.size(), 4U);
  for (const uint32_t instance : instances) {
    InjectFault(Unopened(instance));
    for (const char* line : kListings) {
      const std::string what = Format("%s with HBA %u unopened", line, instance);
      ForgetDeviceCalls();
      const Outcome run = RunHost(line);
      EXPECT_EQ(run.result, 9) << what << run;
      EXPECT_EQ(Occurrences(run.out, Named(instance)), 1u) << what << run;
      ExpectNoCallWithoutHandle(what);
    }
    // Its entry comes first, having no name; choosing it says why no menu of it follows.
    ForgetDeviceCalls();
    const Outcome menus = RunHost("", "1\n99\n");
    EXPECT_TRUE(menus.Says(Format("\n\tHBA %u could not be opened or read.\n", instance))) << menus;
    const std::string listed = Format("HBA %u: Unknown Port 0 WWPN Unknown Unknown", instance);
    const size_t lists = Occurrences(menus.out, "    Main Menu\n");
    EXPECT_EQ(lists, 2u) << menus;
    EXPECT_EQ(Occurrences(menus.out, listed), lists) << instance << menus;
    EXPECT_EQ(Occurrences(menus.out, "WWPN 21000024ff"), 3 * lists) << instance << menus;
    ExpectNoCallWithoutHandle(Format("the menus with HBA %u unopened", instance));
  }
}

// A virtual port whose physical port could not be opened is not known to be the adapter's where it
// would stand: it is named with its port, and is no port of the adapter's. With its port opened but
// unread, its port lists it.
TEST(UnopenedPorts, NameTheirVirtualPortsWithThem) {
  UseMachine(R"({"cards": [{"device": "0x2532", "ports": [{"vports": [{"id": 1,
      "wwpn": "21:04:00:00:00:00:00:ab", "wwnn": "20:04:00:00:00:00:00:ab"}]}, {}]}]})");
  const char kVport[] = "vPort  1 WWPN 21:04:00:00:00:00:00:ab (HBA instance  2)";
  InjectFault(Unopened(0));
  const Outcome listed = RunHost("-g");
  EXPECT_EQ(listed.result, 9) << listed;
  EXPECT_TRUE(listed.HasLine(Named(0))) << listed;
  EXPECT_TRUE(listed.HasLine(Named(2))) << listed;
  EXPECT_FALSE(listed.Says(kVport)) << listed;
  const Outcome one = RunHost("-i 2");
  EXPECT_EQ(one.result, 9) << one;
  EXPECT_EQ(one.out, Named(2) + "\n");
  const Outcome menus = RunHost("", "99\n");
  EXPECT_TRUE(menus.Says("HBA 2: Unknown vPort 0 WWPN Unknown Unknown")) << menus;
  InjectFault("ZDGetHbaDeviceChipProperty port=0 status=0x20000070");
  EXPECT_TRUE(RunHost("-g").Says(kVport));
}

}  // namespace
}  // namespace kavu::test
