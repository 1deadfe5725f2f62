// Creating, listing and deleting virtual ports, and the virtual SANs of the adapter.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "fixture.h"
#include "inventory/virtual_ports.h"
#include "vport/npiv/deletion.h"
#include "vport/npiv/names.h"
#include "vport/npiv/request.h"
#include "vport/vsan/adapter_fabrics.h"
#include "vport/vsan/user_fabrics.h"

namespace kavu::test {
namespace {

TEST(VirtualPorts, ACreatedPortIsAnInstanceForTheNextCommand) {
  const Outcome created = RunHost("-vp 0 create 0xA5");
  EXPECT_EQ(created.result, 0);
  EXPECT_EQ(created.out, "New vPort " + Vport(0xA5) + " of HBA 0 was created successfully\n");
  EXPECT_EQ(
      ReadText(InstalledFile("agent.properties")),
      "adapter.wwnn.20-00-00-24-FF-00-01-00.wwpn.21-00-00-24-FF-00-01-00.vp1.qos.enable=true\n");

  const Outcome listed = RunHost("-vp 0 list " + Vport(0xA5));
  EXPECT_EQ(Lines(listed.out)[0], std::string(80, '-'));
  EXPECT_EQ(Field(listed, "HBA Instance"), "4");
  EXPECT_EQ(Field(listed, "Virtual Port"), "1");
  EXPECT_EQ(Field(listed, "Node Name"), Vport(0xA5));
  EXPECT_EQ(Field(listed, "Port ID"), "01:00:01");
  ExpectFailure("-vp 4 list all", 286,
                "Option is not available with virtual port HBA (" + Vport(0xA5) + ")!");
  ExpectFailure("-vp 0 create a5", 293,
                "Duplicate vPort WWPN " + Vport(0xA5) + " (HBA 0 - MXE2872)!");
}

TEST(VirtualPorts, ABatchPassesOverNamesInUse) {
  RunHost("-vp 0 create 05");
  const Outcome batch = RunHost("-vp 0 create auto 3 -x");
  EXPECT_EQ(XPath(batch.out, "count(//Status)"), "1");
  EXPECT_EQ(XPath(batch.out, "normalize-space(/Corvane/Status)"), "0");
  EXPECT_THAT(ListedVports(), ElementsAre(Vport(5), Vport(4), Vport(6), Vport(7)));
}

TEST(VirtualPorts, APortIsFilledToItsLimitAndEmptiedAgain) {
  UseVports("0");
  SetSetting("node.hba.virtual.wwn.random", "1");
  EXPECT_EQ(RunHost("-vp 0 create auto max").result, 0);
  const auto names = ListedVports();
  EXPECT_THAT(std::set(names.begin(), names.end()), SizeIs(63));
  EXPECT_FALSE(std::is_sorted(names.begin(), names.end()));

  const Outcome full = RunHost("-vp 0 create auto");
  EXPECT_NE(full.result, 0);
  EXPECT_EQ(full.out, "");
  EXPECT_EQ(RunHost("-vp 0 delete all").out,
            "Configuration changed, 63 vPort(s) of HBA 0 - MXE2560 have been deleted.\n");
  ExpectFailure("-vp 0 list all", 283, "HBA 0 does not have any virtual port!");
  ExpectFailure("-vp 0 delete all", 8, "No virtual port(s) of HBA 0 - MXE2560 were selected!");
}

TEST(VirtualPorts, TheXmlListingIsOneDocument) {
  UseVports("2");
  const Outcome first = RunHost("-vp 0 list all -x");
  EXPECT_EQ(XPath(first.out, "count(/Corvane/Status)"), "1");
  EXPECT_EQ(XPath(first.out, "/Corvane/HBA[2]/GeneralInfo/@WWPN"), Vport(2));
  EXPECT_EQ(Attribute(first, "Port"), "1");
  EXPECT_EQ(Attribute(first, "BoundVF"), "-1");
  EXPECT_EQ(Attribute(RunHost("-vp 0 list " + Vport(2) + " -x2"), "Instance"), "2");
}

TEST(VirtualPorts, OnlyThePortsOwnAreListedOrDeleted) {
  UseVports("1", 2);
  for (const std::string& name : {Vport(1, 1), Vport(9)}) {
    const std::string message = "Specified vPort " + name + " does not exist (HBA 0)!";
    ExpectFailure("-vp 0 list " + name, 284, message);
    ExpectFailure("-vp 0 delete " + name, 283, message);
  }
  EXPECT_EQ(RunHost("-vp 0 delete " + Vport(1)).out,
            "Configuration changed, vPort " + Vport(1) + " of HBA 0 has been deleted.\n");
  EXPECT_THAT(ListedVports(0), IsEmpty());
  EXPECT_THAT(ListedVports(1), ElementsAre(Vport(1, 1)));
}

// The fault that fails the reads of the virtual ports that a line makes after it created one.
std::string ReadsAfterCreation(const std::string& line) {
  ForgetDeviceCalls();
  RunHost(line);
  const std::vector<std::string> calls = DeviceCalls();
  const auto created = std::ranges::find_if(
      calls, [](const std::string& call) { return call.starts_with("ZDCreateVport"); });
  const auto reads_before = std::count_if(calls.begin(), created, [](const std::string& call) {
    return call.starts_with("ZDVportGetinfo");
  });
  return Format("ZDVportGetinfo from=%ld", reads_before + 1);
}

// A port that the adapter made but that cannot be read back is deleted again, or else said to be
// made.
TEST(VirtualPorts, OneThatCannotBeReadBackIsTakenAwayOrSaidToBeMade) {
  UseVports("1");
  const std::string line = "-vp 0 create 10";
  const std::string made = "vPort " + Vport(16) +
                           " of HBA 0 was created, but it could not be read back! Which settings "
                           "are in force could not be read from the adapter.";
  const std::string fault = ReadsAfterCreation(line);
  ASSERT_EQ(RunHost("-vp 0 delete " + Vport(16)).result, 0);
  for (const bool undone : {true, false}) {
    InjectFault(fault + (undone ? "" : "; ZDDeleteVport"));
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, 280) << run;
    EXPECT_TRUE(run.HasLine(undone
                                ? "Unable to create vPort " + Vport(16) +
                                      " of HBA 0 (MXE2560)! The previous settings remain in force."
                                : made))
        << run;
    InjectFault("");
    EXPECT_EQ(ListedVports().size(), undone ? 1U : 2U) << undone;
  }
}

// After a failed creation or deletion the adapter's list is read: the words say whether the
// change holds all the same.
TEST(VirtualPorts, AFailedChangeSaysWhatTheAdapterThenHolds) {
  const std::string create = "-vp 0 create 10";
  const std::string delete_one = "-vp 0 delete " + Vport(1);
  const std::string not_created = "Unable to create vPort " + Vport(16) + " of HBA 0 (MXE2560)! ";
  const std::string not_deleted = "Unable to delete vPort " + Vport(1) + " of HBA 0 (MXE2560)! ";
  constexpr char kNew[] = "The adapter holds the new settings nonetheless, and they are in force.";
  constexpr char kOld[] = "The previous settings remain in force.";
  UseVports("1");
  const std::string unread_after = ReadsAfterCreation(create);
  struct Case {
    std::string line;
    std::string faults;
    int result;
    std::string words;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {create,
       "ZDCreateVport nth=1 status=0x20000070 after",
       280,
       not_created + kNew,
       {Vport(1), Vport(16)}},
      {create, "ZDCreateVport nth=1 status=0x20000070", 280, not_created + kOld, {Vport(1)}},
      // The adapter answers, but makes nothing.
      {create, "ZDCreateVport nth=1 corrupt", 280, not_created + kOld, {Vport(1)}},
      {create,
       "ZDCreateVport nth=1 status=0x20000070 after; " + unread_after,
       280,
       not_created + "Which settings are in force could not be read from the adapter.",
       {Vport(1), Vport(16)}},
      {delete_one, "ZDDeleteVport nth=1 status=0x20000070 after", 281, not_deleted + kNew, {}},
      {delete_one, "ZDDeleteVport nth=1 status=0x20000070", 281, not_deleted + kOld, {Vport(1)}},
      // The adapter answers, but deletes nothing: a deletion is read back too.
      {delete_one, "ZDDeleteVport nth=1 corrupt", 281, not_deleted + kOld, {Vport(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
    UseVports("1");
    const Outcome run = RunHostFaulted(c.line, c.faults);
    EXPECT_EQ(run.result, c.result) << run;
    EXPECT_TRUE(run.HasLine(c.words)) << run;
    EXPECT_EQ(ListedVports(), c.listed);
  }
}

// Of all the port's virtual ports, one that the driver deleted though it answered a failure is
// gone, and the count of those deleted says so.
TEST(VirtualPorts, DeletingAllCountsOneThatTheDriverTookThoughItRefused) {
  ASSERT_EQ(RunHost("-vp 0 create auto 2").result, 0);
  const Outcome run =
      RunHostFaulted("-vp 0 delete all", "ZDDeleteVport nth=1 status=0x20000070 after");
  EXPECT_EQ(run.result, 281) << run;
  EXPECT_TRUE(
      run.Says("The adapter holds the new settings nonetheless, and they are in force. "
               "Configuration changed, 2 vPort(s) of HBA 0 - MXE2872 have been deleted."))
      << run;
  EXPECT_THAT(ListedVports(), IsEmpty());
}

// A batch is one change: the first port that was not made ends it, and those made before it are
// deleted again, as is one that the adapter made though it refused it. Their QoS settings are
// stored once all are made, so a failed batch leaves the files as they were.
TEST(VirtualPorts, AFailedBatchTakesBackWhatItMade) {
  const std::string made = "New vPort " + Vport(4) + " of HBA 0 was created successfully";
  const std::string deleted4 =
      "Configuration changed, vPort " + Vport(4) + " of HBA 0 has been deleted.";
  const std::string not_made5 = "Unable to create vPort " + Vport(5) + " of HBA 0 (MXE2872)!";
  constexpr char kOld[] = " The previous settings remain in force.";
  struct Case {
    std::string fault;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ZDCreateVport nth=2 status=0x20000070", {made, not_made5 + kOld, deleted4}},
      // The adapter answers, but makes nothing.
      {"ZDCreateVport nth=2 corrupt", {made, not_made5 + kOld, deleted4}},
      {"ZDCreateVport nth=1 status=0x20000070 after",
       {"Unable to create vPort " + Vport(4) + " of HBA 0 (MXE2872)!", deleted4}},
      {"ZDCreateVport nth=2 status=0x20000070 after",
       {made, not_made5, "Configuration changed, vPort " + Vport(5) + " of HBA 0 has been deleted.",
        deleted4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const Outcome run = RunHostFaulted("-vp 0 create auto 2", c.fault);
    EXPECT_EQ(run.result, 280) << run;
    EXPECT_EQ(Lines(run.out), c.lines) << run;
    EXPECT_THAT(ListedVports(), IsEmpty());
    EXPECT_EQ(ReadText(InstalledFile("agent.properties")), "");
    const Outcome xml = RunHostFaulted("-vp 0 create auto 2 -x", c.fault);
    EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
    EXPECT_THAT(XPath(xml.out, "string(/Corvane/ErrorMsg)"), HasSubstr("Unable to create vPort"));
    EXPECT_THAT(ListedVports(), IsEmpty());
  }
}

// Listing all virtual ports names one that the driver lists and discovery could not read, after
// the others, and fails; under -x in the document's one status.
TEST(VirtualPorts, ListingAllNamesOneThatDiscoveryCouldNotRead) {
  UseVports("2");
  const std::string unread = "Unable to read vPort " + Vport(1) + " of HBA 0 (MXE2560)!";
  const Outcome text = RunHostFaulted("-vp 0 list all", "ZDVportGetinfo nth=1 status=0x20000070");
  EXPECT_EQ(text.result, 9) << text;
  EXPECT_THAT(Fields(text, "Port Name"), ElementsAre(Vport(2)));
  EXPECT_EQ(Lines(text.out).back(), unread);
  const Outcome xml = RunHostFaulted("-vp 0 list all -x", "ZDVportGetinfo nth=1 status=0x20000070");
  EXPECT_EQ(xml.result, 9) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "count(//GeneralInfo)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "string(/Corvane/ErrorMsg)"), " " + unread + " ");
}

TEST(VirtualPorts, TheDriversRefusalsAreReported) {
  constexpr char kOld[] = " The previous settings remain in force.";
  UseVports("1");
  InjectFault("ZDCreateVport");
  ExpectFailure("-vp 0 create 10", 280,
                "Unable to create vPort " + Vport(16) + " of HBA 0 (MXE2560)!" + kOld);
  // Answered, under an id that the driver does not know, and nothing made.
  InjectFault("ZDCreateVport corrupt");
  const Outcome made = RunHost("-vp 0 create 10");
  EXPECT_EQ(made.result, 280);
  EXPECT_TRUE(made.HasLine("Unable to create vPort " + Vport(16) + " of HBA 0 (MXE2560)!" + kOld))
      << made;
  InjectFault("ZDDeleteVport");
  ExpectFailure("-vp 0 delete " + Vport(1), 281,
                "Unable to delete vPort " + Vport(1) + " of HBA 0 (MXE2560)!" + kOld);
  // Each virtual port that the driver kept is named, with what holds of it.
  ExpectFailure(
      "-vp 0 delete all", 281,
      "Unable to delete selected virtual port(s) of HBA 0 (MXE2560)! Unable to delete vPort " +
          Vport(1) + " of HBA 0 (MXE2560)!" + kOld);
}

TEST(VirtualPorts, NeedAChipAndADriverThatHaveThem) {
  UseCard(R"("device": "0x5422", "model": "OLD")");
  ExpectFailure("-vp 0 create auto", 7,
                "Operation not supported or disabled with current HBA 0 (OLD)!");
  SetSetting("node.hba.virtual.vport.enable", "0");
  ExpectFailure("-vp 0 delete all", 120, "Feature is unsupported with current driver!");
  EXPECT_THAT(DeviceCalls("ZDCreateVport"), IsEmpty());
}

TEST(VirtualPorts, BadLinesAreRefused) {
  ExpectRefusals({
      {"-vp all list all", "Unsupported command line option!"},
      {"-vp 0 list", "Option requires additional input(s)!"},
      {"-vp 0 show all", "Option requires additional input(s)!"},
      {"-vp 0 list all more", "Unsupported command line option!"},
      {"-vp 0 delete 21:00", "Invalid virtual port WWPN!"},
      {"-vp 0 create zz", "Unable to generate WWPN for virtual port. Invalid hex digit (zz)!"},
      {"-vp 0 create 3", "Current hexadecimal value is reserved for the physical HBA (3)!"},
      {"-vp 0 bind " + Vport(4) + " 128", "Invalid Virtual Fabric number!"},
  });
  EXPECT_EQ(RunHost("-vp 0 bind " + Vport(4) + " 2").result, 134);
  EXPECT_NE(RunHost("-vp 0 create auto 64").result, 0);
  EXPECT_THAT(DeviceCalls("ZDCreateVport"), IsEmpty());
}

TEST(VirtualPorts, WithoutARequestAllAreListedAndNoneDeleted) {
  UseVports("2");
  const Outcome listed = Capture([] { return KAVU_CmdLineListVirtualPortsHBA(MenuEntry(0)); });
  EXPECT_THAT(Fields(listed, "Port Name"), ElementsAre(Vport(1), Vport(2)));
  const auto remove = [] { return DeletevPortInAdapterList(*MenuEntry(0)); };
  EXPECT_EQ(Capture(remove).result, 8);

  ParseVportParameters(VportCommand::kDelete, "ALL");
  EXPECT_EQ(Capture(remove).result, 0);
  EXPECT_EQ(GetNumberOfAvailableVports(MenuPort(0)), 63);
}

TEST(VirtualPorts, TheSearchForANameEndsWhenAllAreTaken) {
  const DeviceRecord& port = MenuPort(0);
  for (int byte = 4; byte < 255; ++byte) {
    AdapterEntry& entry = CreateNewAdapter();
    ByteWriter(entry.WWPN).Put(0, VportName(port.wwpn(), static_cast<uint8_t>(byte)));
    AddNewAdapterToAdapterList(entry);
  }
  EXPECT_EQ(populateVPortWWNArray(port.wwpn(), 2, 63, NameSource::kRandom), -1);
  EXPECT_EQ(GetVPortWWNArray()[0], 255);
  EXPECT_EQ(GetNumberOfVPortWWN(), 1);

  EXPECT_TRUE(Capture([&] { return CreateVirtualPortHBA(port); }).Says(Vport(255)));
  Wwn name{};
  EXPECT_EQ(GenerateVPortWWN(port, name), 293);
}

TEST(UserFabrics, BindAndUnbindPorts) {
  StartMenus();
  const auto change = [](FabricCommand operation, std::vector<int32_t> ids) {
    return AddUserVSANParameters(2, 0, ids, operation);
  };
  EXPECT_EQ(change(FabricCommand::kBind, {-1}), 288);
  EXPECT_EQ(change(FabricCommand::kBind, {6, 9}), 0);
  EXPECT_EQ(change(FabricCommand::kBind, {5, 6, 7}), 290);
  EXPECT_EQ(change(FabricCommand::kUnbind, {-1, 9, 5}), 0);
  EXPECT_EQ(change(FabricCommand::kUnbind, {7}), 289);
  EXPECT_EQ(AddUserVSANParameters(128, 0, {}, FabricCommand::kCreate), -1);
  EXPECT_EQ(KAVU_GetTotalvSANCount(), 7);

  const UserVSANOption* third = KAVU_GetUserVSANList()->next->next;
  EXPECT_EQ(Capture([&] { return KAVU_PrintVSANInfo(third); }).out,
            "VF (2), QoS 1\nBound to vPort 6\nBound to vPort 5\n");
  EXPECT_TRUE(Capture(KAVU_ListAllvSANs).out.ends_with("VF (6), QoS 3\nNo Bound vPorts\n"));
}

TEST(AdapterFabrics, AreCreatedFilledAndDeleted) {
  UseVports("3");
  StartMenus();
  const auto members = [] {
    std::string text;
    for (const RemoteVirtualSANInfo& vsan : GetVirtualSANInfo(0)) {
      text += Format("[%u]", vsan.vsan_id);
      for (const auto& vport : vsan.vports) text += std::to_string(vport.vport_id);
    }
    return text;
  };
  RemoteVirtualSANInfo created;
  ASSERT_EQ(CreateVirtualSAN(0, created), 0);
  EXPECT_EQ(created.used_count, 1U);
  EXPECT_EQ(BindHBAVportToVSAN(0, created.vsan_id, 1), 0);
  EXPECT_EQ(BindHBAVportToVSAN(0, created.vsan_id, 2), 0);
  EXPECT_EQ(UnbindHBAVportFromVSAN(0, created.vsan_id, 1), 0);
  EXPECT_NE(BindHBAVportToVSAN(0, created.vsan_id, 9), 0);
  EXPECT_EQ(members(), "[1]2[999]13");
  EXPECT_EQ(DeleteVirtualSAN(0, created.vsan_id), 0);
  EXPECT_EQ(members(), "[999]123");

  EXPECT_EQ(CreateVirtualSAN(17, created), -1);
  InjectFault("ZDVsanCreate corrupt");
  EXPECT_EQ(CreateVirtualSAN(0, created), -1);
}

}  // namespace
}  // namespace kavu::test
