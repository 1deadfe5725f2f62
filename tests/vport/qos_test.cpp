// The QoS of virtual ports: -qos with the host's updates, the stored states, and the shares.
#include "inventory/qos.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "cli/command_line.h"
#include "fixture.h"
#include "frame/fixture.h"
#include "frame/store_lock.h"
#include "vport/qos/bandwidth_lists.h"
#include "vport/qos/node_dialogue.h"
#include "vport/qos/port_queries.h"
#include "vport/qos/validation.h"

namespace kavu::test {
namespace {

const std::string kKey = "adapter.wwnn.20-00-00-24-FF-00-01-00.wwpn.21-00-00-24-FF-00-01-00";

void StoreStates(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += kKey + "." + line + "\n";
  WriteText(InstalledFile("agent.properties"), text);
}

// Gives a -qos line, and has it applied to instance 0 as a host would.
Outcome Update(const std::string& groups,
               int (*apply)(const AdapterEntry*) = KAVU_UpdateVirtualPorts) {
  const Outcome line = ProcessLine("-qos 0 " + groups);
  EXPECT_EQ(line.result, 134);
  EXPECT_EQ(line.out, "");
  return Capture([&] { return apply(KAVU_GetAdapterList()->First); });
}

// Three enabled ports with 50, 30 and 20 percent, in a list.
QoSvPortList& ListShares() {
  UseVports(R"([{"qos_type": 1, "qos_value": 50}, {"qos_type": 1, "qos_value": 30},
                {"qos_type": 1, "qos_value": 20}])");
  for (int id = 1; id <= 3; ++id) VportEntry(id).QoSSettingEnable = 1;
  QoSvPortList& list = masterList.emplace_back();
  EXPECT_EQ(CreateVirtualPortList(list, QoSNodeOf(*MenuEntry(0)), *MenuEntry(0)), 0);
  SetListQoSType(list, kQoSByBandwidth);
  return list;
}

int SetShare(int id, int percent) {
  bool taken = false;
  return AutoAdjustAndUpdateQoS(VportEntry(id), kQoSByBandwidth, percent, taken);
}

std::vector<int> Shares() {
  return {VportEntry(1).QoSVal, VportEntry(2).QoSVal, VportEntry(3).QoSVal};
}

TEST(QoSCommand, BadLinesAreRefused) {
  const std::string start = "-qos 0 --vp " + Vport(1);
  ExpectRefusals({
      {start + " --pri", "Option requires additional input(s)!"},
      {start + " --pri top", "Unsupported command line option 'top'!"},
      {start + " --lock 2", "Unsupported command line option '2'!"},
      {start + " --bwper 101", "Invalid bandwidth percentage value '101'!"},
      {start + " --bwspd fast", "Invalid bandwidth speed value 'fast'!"},
      {start + " --pri low --vp " + Vport(2) + " --bwper 5",
       "Detected more than one QoS type in the command line!"},
      {"-qos 0 --vp all --lock 1", "Invalid virtual port WWPN!"},
      {"-qos 0 --vf 128 --pri 1", "Invalid Virtual Fabric number!"},
      {"-qos 0 --vf 1 --pri 8", "Invalid QoS priority value!"},
      {"-qos 0 info --vp all --bits", "Unsupported command line option '--bits'!"},
      {"-qos 0 info --vf x", "Invalid Virtual Fabric number!"},
  });
  SetSetting("node.hba.virtual.qos.enable", "0");
  EXPECT_EQ(RunHost("-qos 0 info --vp all").result, 136);
}

TEST(QoSUpdate, GoesOnPastAPortThatIsLockedOrDisabled) {
  UseVports("4");
  StoreStates({"vp1.qos.enable=TRUE", "vp1.lock.enable=true", "vp2.qos.enable=yes",
               "vp3.qos.enable=true", "vp4.qos.enable=true"});
  const Outcome run =
      Update("--vp " + Vport(1) + " --pri low --vp " + Vport(2) + " --lock 1 --vp " + Vport(3) +
             " --pri high --vp " + Vport(4) + " --lock 1 --enable 0");
  EXPECT_TRUE(run.HasLine("Unable to update vPort " + Vport(1) +
                          ".  The selected vPort is currently locked!"));
  EXPECT_TRUE(run.HasLine("QoS settings of vPort " + Vport(2) + " is currently disabled!"));
  EXPECT_TRUE(run.HasLine("Unable to set HBA QoS of vPort WWPN: " + Vport(3) + " (Error=381)."));
  EXPECT_TRUE(run.HasLine("    3. Insufficient system resources to support QoS!"));
  EXPECT_TRUE(run.HasLine("Successfully updated QoS Settings for vPort WWPN: " + Vport(4)));
  const std::string stored = ReadText(InstalledFile("agent.properties"));
  EXPECT_THAT(stored, HasSubstr(kKey + ".vp4.qos.enable=false\n"));
  EXPECT_THAT(stored, HasSubstr(kKey + ".vp4.lock.enable=true\n"));
  EXPECT_EQ(Capture([] { return KAVU_UpdateVirtualPorts(KAVU_GetAdapterList()->First); }).out, "");
}

TEST(QoSUpdate, StopsAtAWrongPortOrSpeed) {
  UseVports("1", 2);
  const struct {
    std::string group;
    int result;
    const char* text;
  } kCases[] = {
      {Vport(0) + " --lock 1", 282, " is not a virtual port!"},
      {Vport(9) + " --lock 1", 283, "Unable to find maching vPort "},
      {Vport(1, 1) + " --lock 1", 292, "does not belong to the physical port!"},
      {Vport(1) + " --bwspd 8.6", 377, "speed (8.60 Gbps) is out of range!"},
      {Vport(1) + " --bwspd 5571 Gbps", 377, "(5571.00 Gbps)"},  // 65541 percent
      {Vport(1) + " --bwspd 9000 mbps", 377, "(9000.00 Mbps)"},
      {Vport(1) + " --bwspd nan", 377, "is out of range!"},
  };
  for (const auto& [group, result, text] : kCases) {
    const Outcome run = Update("--vp " + group + " --vp " + Vport(1) + " --lock 1");
    EXPECT_EQ(run.result, result) << group;
    EXPECT_THAT(Lines(run.out), ElementsAre(HasSubstr(text)));
  }
}

TEST(QoSUpdate, SetsThePrioritiesOfFabricsUpToAnUnknownOne) {
  const Outcome run =
      Update("--vf 1 --pri 7 --vf 9 --pri 1 --vf 2 --pri 7 -x", KAVU_UpdateVirtualFabrics);
  EXPECT_EQ(run.result, 410);
  EXPECT_EQ(XPath(run.out, "/Corvane/HBA/VirtualFabric[2]/VF/@Id"), "9");
  EXPECT_EQ(XPath(run.out, "//ErrorMsg"), " Virtual Fabric 9 does not exist! ");
  EXPECT_EQ(KAVU_GetUserVSANList()->next->qos, 7);
  EXPECT_EQ(KAVU_GetUserVSANList()->next->next->qos, 1);
}

TEST(QoSStates, OnlyARewriteCountsAsAChange) {
  UseVports("1");
  EXPECT_EQ(SetQoSLockState(VportEntry(1), true), 0);
  EXPECT_EQ(SetQoSLockState(VportEntry(1), true), 0);
  EXPECT_EQ(SetQoSLockState(*MenuEntry(0), true, QoSOwner::kPhysicalPort), 0);
  EXPECT_FALSE(g_bQoSConfigChanged);
  EXPECT_EQ(SetQoSLockState(VportEntry(1), false), 0);
  EXPECT_TRUE(g_bQoSConfigChanged);
  EXPECT_THAT(Lines(ReadText(InstalledFile("agent.properties"))),
              ElementsAre(kKey + ".vp1.lock.enable=false", kKey + ".vpp.qos.lock=true"));

  unlink(InstalledFile("agent.properties").c_str());
  EXPECT_EQ(SetQoSLockState(VportEntry(1), true), 371);
  EXPECT_EQ(SetQoSEnableState(VportEntry(1), true), 370);
}

// Another process's change between the read and the write would be lost: while it holds the
// store's lock, a state is not stored.
TEST(QoSStates, WaitForTheStoresLock) {
  UseVports("1");
  StoreStates({"vp1.lock.enable=true"});
  const std::string stored = ReadText(InstalledFile("agent.properties"));
  const int held = open(kStoreLockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(SetQoSLockState(VportEntry(1), false), 371);
  EXPECT_EQ(SetQoSEnableState(VportEntry(1), true), 370);
  EXPECT_EQ(ReadText(InstalledFile("agent.properties")), stored);
  close(held);
  EXPECT_EQ(SetQoSLockState(VportEntry(1), false), 0);
  EXPECT_NE(ReadText(InstalledFile("agent.properties")), stored);
}

// The read that decides whether the state is stored already is held under the lock too: while
// another process holds it, and may be changing that very state, no answer is given from it.
TEST(QoSStates, ReadTheStoredStateUnderTheStoresLock) {
  UseVports("1");
  StoreStates({"vp1.lock.enable=true", "vp1.qos.enable=true"});
  const std::string stored = ReadText(InstalledFile("agent.properties"));
  g_bQoSConfigChanged = false;
  const int held = open(kStoreLockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(SetQoSLockState(VportEntry(1), true), 371);
  EXPECT_EQ(SetQoSEnableState(VportEntry(1), true), 370);
  close(held);
  EXPECT_FALSE(g_bQoSConfigChanged);
  EXPECT_EQ(ReadText(InstalledFile("agent.properties")), stored);
  EXPECT_EQ(SetQoSLockState(VportEntry(1), true), 0);
}

TEST(QoSStates, AStateThatCannotBeAddedIsNotStored) {
  UseVports("1");
  WriteText(InstalledFile("agent.properties"), "");
  const auto add = [](bool locking, QoSOwner owner) {
    const AdapterEntry& entry = owner == QoSOwner::kVirtualPort ? VportEntry(1) : *MenuEntry(0);
    return OnFullDisk([&] {
      return locking ? SetQoSLockState(entry, true, owner) : SetQoSEnableState(entry, true, owner);
    });
  };
  EXPECT_EQ(add(true, QoSOwner::kVirtualPort), 371);
  EXPECT_EQ(add(false, QoSOwner::kVirtualPort), 370);
  EXPECT_EQ(add(true, QoSOwner::kPhysicalPort), 373);
  EXPECT_EQ(add(false, QoSOwner::kPhysicalPort), 372);
  EXPECT_EQ(ReadText(InstalledFile("agent.properties")), "");
}

TEST(QoSStates, ALockedPortTakesAValueOnlyWhileItIsUnlocked) {
  UseVports("1");
  StoreStates({"vp1.qos.enable=true", "vp1.lock.enable=true"});
  EXPECT_EQ(SetvPortQoS(MenuPort(1), {.type = kQoSByPriority, .value = 3}), 291);
  EXPECT_EQ(SetvPortQoS(MenuPort(1), {.type = kQoSByPriority, .lock = 0, .value = 3}), 0);
  EXPECT_EQ(VportEntry(1).QoSVal, 3);
  EXPECT_FALSE(GetQoSLockState(VportEntry(1)));
}

TEST(QoSShares, AreTakenFromTheUnlockedPortsInTurn) {
  QoSvPortList& list = ListShares();
  EXPECT_EQ(SetShare(3, 40), 0);
  EXPECT_THAT(Shares(), ElementsAre(40, 20, 40));

  EXPECT_EQ(LockVirtualPort(list.nodes[0], list), 0);
  EXPECT_EQ(SetShare(3, 61), 378);
  EXPECT_EQ(SetShare(3, 101), 376);
  EXPECT_EQ(SetShare(3, 55), 0);  // more than the others hold, so they lose all of it
  EXPECT_THAT(Shares(), ElementsAre(40, 0, 55));
  EXPECT_EQ(GetRemainingPercentageBW(MenuPort(0)), 60);

  EXPECT_EQ(DisableVirtualPort(list.nodes[2], list), 0);
  EXPECT_EQ(GetMaxQoSBandWidthValue(list.nodes[1].wwpn, kQoSByBandwidth), 5);
}

TEST(QoSShares, ASpeedBecomesAPercentageOfTheLineRate) {
  ListShares();
  QoSvPortRequest request{.wwpn = WwpnOf(VportEntry(1)),
                          .type = kQoSByBandwidth,
                          .bandwidth_type = kBandwidthAsSpeed,
                          .value = 2048,
                          .unit = SpeedUnit::kMbps};
  bool changed = false;
  EXPECT_EQ(ValidateQoSvPortUpdateOptions(MenuPort(0), request, changed), 0);
  EXPECT_THAT(Shares(), ElementsAre(23, 30, 20));
}

TEST(QoSShares, APriorityTurnsTheWholePortToPriorities) {
  ListShares();
  bool taken = false;
  EXPECT_EQ(AutoAdjustAndUpdateQoS(VportEntry(2), kQoSByPriority, 2, taken), 375);
  EXPECT_EQ(AutoAdjustAndUpdateQoS(VportEntry(2), kQoSByPriority, 5, taken), 0);
  EXPECT_THAT(Shares(), ElementsAre(1, 5, 1));
  EXPECT_EQ(GetCurrentAdapterQoSType(MenuPort(0)), kQoSByPriority);
  EXPECT_EQ(ValidateAndAdjustQoSList(VportEntry(2), kQoSByBandwidth, 10), 374);
  EXPECT_FALSE(IsQoSTypeChanged(MenuPort(0), kQoSByBandwidth));
}

TEST(QoSShares, TheDialogueSetsAShareAndLocksIt) {
  const QoSvPortList& list = ListShares();
  const auto dialogue = [] { return SelectAndSetBandwidth(0, 0); };
  EXPECT_TRUE(Capture(dialogue, "15\n1\n").Says("Enter Bandwidth Percent [0-100]: "));
  EXPECT_THAT(Shares(), ElementsAre(15, 30, 20));
  EXPECT_EQ(
      GetVirtualPortStr(list.nodes[0]),
      " [BW] [Unspecified] [X] [QoSSettingEnable] [QoSSettingLock]\n    " + std::string(8, '\xFE'));
  EXPECT_TRUE(Capture(dialogue, "1\n").Says("is currently LOCKED and ENABLED"));
  EXPECT_FALSE(GetQoSLockState(VportEntry(1)));
}

}  // namespace
}  // namespace kavu::test
