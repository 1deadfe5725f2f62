#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <numeric>

#include "failover/config_module.h"
#include "failover/load_balance.h"
#include "failover/option_file.h"
#include "frame/format.h"
#include "frame/text.h"
#include "store_fixture.h"
#include "zdm/device.h"

namespace kavu::test {
namespace {

std::string LbItem(int type, int key, int target) {
  return Format("scsi-lbtype-%d-key%d-tgtname=50000000000000%02x\\;", type, key, target);
}

class TextStore : public StoreTest {
 protected:
  int SetLb(uint8_t target, uint32_t type) {
    FoLbPolicyList list{.entry_count = 1};
    list.entries[0] = {NodeName(target), type};
    return IZDFoSetLBPolicy(handles_[0], list, FoSource::kPersistent);
  }
};

TEST_F(TextStore, BindingsAndMasksSurviveAWriteAndARead) {
  Open();
  auto luns = Luns({1, 2});
  luns->entries[0].luns[3] = luns->entries[0].luns[4095] = 0;
  FoPortSummaryList targets = Targets({1, 2});
  targets.entries[1].port_id = {1, 2, 0};
  ASSERT_EQ(Save(0, *luns), zdm::kOk);
  const std::string first = ReadText(kConfFile);
  ASSERT_EQ(Save(0, targets), zdm::kOk);

  const std::string text =
      AdapterItem(0, 0) +
      TargetItems(0, 1,
                  {"lun-disabled=" + Mask("08"), "lun_disabled-3840=8" + std::string(63, '0')}) +
      TargetItems(0, 2, {"pid=010200"}) + "\n";
  EXPECT_EQ(ReadText(kConfFile), text);
  EXPECT_EQ(cvapi_get_opt_vals("mxa2xxx"), text);
  EXPECT_EQ(ReadText(kBackupFile), first);
  EXPECT_EQ(ReadText(kModprobeFile),
            "alias scsi_hostadapter mxa2xxx\n\noptions mxa2xxx ConfigRequired=1\n");
  EXPECT_EQ(ProgramRuns(), std::vector<std::string>(2, "depmod -a"));

  EXPECT_EQ(ByteView::OfRecord(ReadTargets(0)), ByteView::OfRecord(targets));
  luns = ReadLuns(0);
  EXPECT_EQ(luns->entry_count, 2);
  for (const size_t lun : {2, 3, 4, 4094, 4095}) {
    EXPECT_EQ((luns->entries[0].luns[lun] & kFoLunEnabled) == 0, lun == 3 || lun == 4095) << lun;
  }
  EXPECT_EQ(ReadTargets(1).entry_count, 0);
}

TEST_F(TextStore, TheLabMachineHasWhatASaveNeeds) {
  ASSERT_EQ(ZDOpenDevice(0, &handles_[0]), zdm::kOk);
  EXPECT_EQ(Save(0, ReadTargets(0, FoSource::kLive)), zdm::kOk);
  EXPECT_GT(ReadTargets(0).entry_count, 0);
  EXPECT_TRUE(Contains(ReadText(kModprobeFile), "options mxa2xxx"));
}

TEST_F(TextStore, ASaveKeepsOtherAdaptersAndLoadBalanceItems) {
  Open();
  const std::string first = AdapterItem(0, 7) + TargetItems(0, 5, {"lun-disabled=" + Mask("f0")});
  const std::string third = AdapterItem(2, 8) + TargetItems(2, 6);
  Store(LbItem(2, 0, 5) + first + "\n" + third + "\n");
  ASSERT_EQ(Save(1, Targets({1})), zdm::kOk);
  EXPECT_EQ(ReadText(kConfFile),
            first + AdapterItem(1, 1) + TargetItems(1, 1) + third + LbItem(2, 0, 5) + "\n");
}

TEST_F(TextStore, ANewTargetInheritsNothingFromTheSlotItTakes) {
  Open();
  const std::string kept = TargetItems(0, 2, {"lun-disabled=" + Mask("02")});
  const std::string stored =
      AdapterItem(0, 0) + TargetItems(0, 1, {"pid=010200", "lun-disabled=" + Mask("ff")}) + kept;
  Store(stored);
  ASSERT_EQ(Save(0, Targets({2, 3})), zdm::kOk);
  EXPECT_EQ(ReadText(kConfFile), AdapterItem(0, 0) + TargetItems(0, 3) + kept + "\n");
  Store(stored);
  ASSERT_EQ(Save(0, *Luns({3})), zdm::kOk);
  EXPECT_EQ(ReadText(kConfFile), AdapterItem(0, 0) + TargetItems(0, 3) + "\n");
}

TEST_F(TextStore, PreferredMasksAreWrittenForLunLevelFailover) {
  auto luns = Luns({1});
  luns->entries[0].luns.fill(kFoLunEnabled);
  luns->entries[0].luns[256] |= kFoLunPreferred;

  Open(R"("flags": 1)");
  ASSERT_EQ(Save(0, *luns), zdm::kOk);
  std::vector<std::string> masks = {"preferred=" + Mask("0")};
  for (int first = 256; first < 4096; first += 256) {
    masks.push_back(Format("lun_preferred-%d=", first) + Mask(first == 256 ? "1" : "0"));
  }
  EXPECT_EQ(ReadText(kConfFile), AdapterItem(0, 0) + TargetItems(0, 1, masks) + "\n");
  EXPECT_EQ(ReadLuns(0)->entries[0].luns, luns->entries[0].luns);

  FoPortSummaryList unconfigured = Targets({1});
  unconfigured.entries[0].control = kFoControlUnconfigured;
  ASSERT_EQ(Save(0, unconfigured), zdm::kOk);
  EXPECT_FALSE(Contains(ReadText(kConfFile), "preferred"));
}

TEST_F(TextStore, SparseMasksLeaveOutBlocksWithoutAPreferredLun) {
  Open(R"("flags": 1, "sparse_masks": true)");
  auto luns = Luns({1});
  luns->entries[0].luns.fill(kFoLunEnabled);
  luns->entries[0].luns[256] |= kFoLunPreferred;
  ASSERT_EQ(Save(0, *luns), zdm::kOk);
  EXPECT_EQ(ReadText(kConfFile),
            AdapterItem(0, 0) + TargetItems(0, 1, {"lun_preferred-256=" + Mask("1")}) + "\n");
  EXPECT_EQ(ReadLuns(0)->entries[0].luns, luns->entries[0].luns);
}

TEST_F(TextStore, ThePathsOfADeviceAreRenumbered) {
  Open();
  const struct {
    uint8_t control, device_index;
    int first, second;
  } cases[] = {{0x80, 1, 0, 1}, {0x80, 0, 1, 0}, {0, 0, 0, 0}};
  for (const auto& [control, device_index, first, second] : cases) {
    Store(AdapterItem(0, 0) + TargetItems(0, 1, {}, 1) + AdapterItem(1, 1) + TargetItems(1, 1));
    FoPortSummaryList list = Targets({1});
    list.entries[0].control = control;
    list.entries[0].device_index = device_index;
    ASSERT_EQ(Save(1, list), zdm::kOk);
    EXPECT_EQ(ReadTargets(0).entries[0].device_index, first);
    EXPECT_EQ(ReadTargets(1).entries[0].device_index, second);
  }

  // The paths that a save adds are checked in that save.
  Store(AdapterItem(0, 0) + TargetItems(0, 1));
  FoPortSummaryList list = Targets({2, 1});
  list.entries[1].control = 0x80;
  ASSERT_EQ(Save(1, list), zdm::kOk);
  EXPECT_EQ(ReadTargets(0).entries[0].device_index, 0);
  EXPECT_EQ(ReadTargets(1).entries[1].device_index, 1);
}

TEST_F(TextStore, ADamagedTextIsRefusedWithNothingWritten) {
  Open();
  const std::string adapter = AdapterItem(0, 7);
  std::string too_many = adapter;
  for (int target = 0; target < 257; ++target) too_many += TargetItems(0, target % 256);
  const std::pair<std::string, int> cases[] = {
      {"0" + adapter, kFoNumericStore},
      {"scsi-mxa0-adapter-port\\;", kFoStoreError},
      {"scsi-mxa0-adapter-port=2100\\;", kFoStoreError},
      {adapter + TargetItems(0, 1, {"pid=0102"}), kFoStoreError},
      {adapter + TargetItems(0, 1, {"lun-disabled=08"}), kFoStoreError},
      {adapter + TargetItems(0, 1, {"lun_disabled-0=" + Mask("1")}), kFoStoreError},
      {adapter + TargetItems(0, 1, {"lun_preferred-3841=" + Mask("1")}), kFoStoreError},
      {adapter + "scsi-lbtype-1-key0-tgtname=50\\;", kFoStoreError},
      {too_many, kFoStoreError},
  };
  for (const auto& [text, status] : cases) {
    SCOPED_TRACE(text.substr(0, 300));
    Store(text, 100'000);
    const auto before = Files();
    EXPECT_EQ(Save(0, Targets({1})), status);
    EXPECT_EQ(IZDFoDeletePersistentDeviceEntry(AdapterName(7)), status);
    EXPECT_TRUE(Files() == before);
  }
  EXPECT_TRUE(ProgramRuns().empty());
}

TEST_F(TextStore, ADamagedModuleIsRefusedWithNothingWritten) {
  Open();
  const std::string good = ConfigTable("");
  const std::string head = good.substr(0, 128);
  const std::string end = TableEntry("\a<EnD\acOnFiG>\a", 0, "");
  const int length = (AdapterItem(0, 0) + TargetItems(0, 1) + "\n").size();
  const std::pair<std::string, const char*> cases[] = {
      {"no table", ": Configuration table \"mxa2xxx_conf\" does not exist\n"},
      {ConfigTable("", 4000, "other"), ": Configuration table \"mxa2xxx_conf\" does not exist\n"},
      {TableEntry("\a<CoNfIg\aNaMe>\a", 64, "x") + end, ": Bad table magic value\n"},
      {good.substr(0, 1000), ": Bad end of table\n"},
      {head + TableEntry("OPTIONS", 8, "") + end, ": Bad end of table\n"},
      {head + TableEntry("\a<EnD\acOnFiG>\a", 0, "x"), ": Bad end of table\n"},
      {head + TableEntry("OTHER", 4000, "") + end, ": configuration name \"OPTIONS\" undefined\n"},
      {ConfigTable("", 8), "mxa_opts: reduce conf file size --  (max=160)!!!\n"},
      {ConfigTable("", length), ": Insufficient room in table for specified config values\n"},
  };
  for (const bool has_files : {false, true}) {
    if (has_files) WriteText(kConfFile, "current"), WriteText(kBackupFile, "older");
    for (const auto& [image, message] : cases) {
      WriteText(ModulePath(), image);
      const auto before = Files();
      const Outcome outcome = Capture([&] { return Save(0, Targets({1})); });
      EXPECT_EQ(outcome.result, kFoStoreError) << message;
      EXPECT_TRUE(outcome.err.ends_with(message)) << outcome;
      EXPECT_TRUE(Files() == before) << message;
    }
  }
  WriteText(ModulePath(), ConfigTable("", length + 1));
  EXPECT_EQ(Save(0, Targets({1})), zdm::kOk);
}

// What stands in the module's place and is no file is called that, not a failed allocation.
TEST_F(TextStore, AModuleThatIsNoFileIsSaidToBeNone) {
  Open();
  const std::string module = ModulePath();
  const std::pair<const char*, std::function<void()>> kCases[] = {
      {"folder", [&] { mkdir(module.c_str(), 0755); }},
      {"pipe", [&] { mkfifo(module.c_str(), 0644); }},
  };
  for (const auto& [what, plant] : kCases) {
    std::filesystem::remove_all(module);
    plant();
    const auto before = Files();
    const Outcome outcome = Capture([&] { return Save(0, Targets({1})); });
    EXPECT_EQ(outcome.result, kFoStoreError) << what;
    EXPECT_TRUE(outcome.err.ends_with(module + ": Not a regular file\n")) << what << outcome;
    EXPECT_FALSE(Contains(outcome.err, "Cannot allocate")) << what << outcome;
    EXPECT_TRUE(Files() == before) << what;
  }
}

TEST_F(TextStore, AFailureAtTheFirstOrTheLastStepIsUndone) {
  Open(R"("options_file": "/etc/modules.conf")");
  Store(AdapterItem(0, 7) + "\n");
  WriteText(kModulesFile, "options mxa2xxx cv2xopts=" + AdapterItem(0, 7) + "\n");
  const auto before = Files();
  for (const char* obstacle : {kBackupFile, "/etc/modules.conf.xbak"}) {
    ASSERT_EQ(mkdir(obstacle, 0755), 0);
    EXPECT_EQ(Save(0, Targets({1})), kFoStoreError) << obstacle;
    EXPECT_TRUE(Files() == before) << obstacle;
    rmdir(obstacle);
  }
}

TEST_F(TextStore, ATextThatOutgrowsItsLimitIsNotWritten) {
  Open(R"("flags": 1, "options_room": 900000)");
  std::vector<uint8_t> targets(200);
  std::iota(targets.begin(), targets.end(), 1);
  const auto before = Files();
  EXPECT_EQ(Save(0, Targets(targets)), kFoStoreError);
  EXPECT_TRUE(Files() == before);

  WriteText(kConfFile, std::string(299'999, ' '));
  EXPECT_TRUE(cvapi_get_opt_from_file("mxa2xxx"));
  WriteText(kConfFile, std::string(300'000, ' '));
  EXPECT_FALSE(cvapi_get_opt_from_file("mxa2xxx"));
}

TEST_F(TextStore, TheTableIsPatchedWhereverItLies) {
  Open(R"("module": "mxa2300", "options_room": 0, "options_file": "")");
  const std::string path = ModulePath("") + "../addon/mxa2200/mxa2300_conf.o";
  const std::string code(3'002'176 - 20, '\a');
  WriteText(path, code + ConfigTable("", 4000, "mxa2300_conf") + "tail");
  ASSERT_EQ(Save(0, Targets({})), zdm::kOk);
  EXPECT_TRUE(ReadText(path) ==
              code + ConfigTable(AdapterItem(0, 0) + "\n", 4000, "mxa2300_conf") + "tail");
}

TEST_F(TextStore, WithoutAModuleTheFileIsReadAndNothingIsSaved) {
  Open(R"("options_room": 0)");
  FoPortSummaryList list{};
  EXPECT_EQ(IZDFoGetTargetData(handles_[0], 0, {}, list, FoSource::kPersistent), kFoStoreError);
  WriteText(kConfFile, AdapterItem(3, 0) + TargetItems(3, 9));
  EXPECT_EQ(ReadTargets(0).entries[0].target_id, 9);
  const auto before = Files();
  EXPECT_EQ(Save(0, Targets({1})), kFoStoreError);
  EXPECT_EQ(Files(), before);
}

TEST_F(TextStore, EntriesAreListedAndDeletedInBothStores) {
  Open(R"("options_file": "/etc/modules.conf")", R"("module": "mxa2300", "version": "06050000")");
  const std::string old_line = "options mxa2300 cv2xopts=" + AdapterItem(1, 1);
  Store(AdapterItem(0, 0) + TargetItems(0, 1) + TargetItems(0, 2) + LbItem(1, 0, 2) + "\n");
  WriteText(kModulesFile, old_line + TargetItems(1, 3) + TargetItems(1, 1) + "\n");

  FoAdapterNames adapters;
  FoTargetNames targets;
  targets.fill(NodeName(9));
  ASSERT_EQ(IZDFoGetPersistentDeviceEntryList(adapters), zdm::kOk);
  ASSERT_EQ(IZDFoGetPersistentTargetEntryList(targets), zdm::kOk);
  EXPECT_EQ(adapters, (FoAdapterNames{AdapterName(1), AdapterName(0)}));
  EXPECT_EQ(targets, (FoTargetNames{NodeName(3), NodeName(1), NodeName(2)}));

  const auto before = Files();
  EXPECT_EQ(IZDFoDeletePersistentTargetEntry(NodeName(9)), zdm::kInvalidParameter);
  EXPECT_EQ(IZDFoDeletePersistentDeviceEntry(Wwn{}), zdm::kInvalidParameter);
  EXPECT_TRUE(Files() == before);

  ASSERT_EQ(IZDFoDeletePersistentTargetEntry(NodeName(1)), zdm::kOk);
  EXPECT_EQ(ReadText(kConfFile), AdapterItem(0, 0) + TargetItems(0, 2) + LbItem(1, 0, 2) + "\n");
  ASSERT_EQ(IZDFoDeletePersistentDeviceEntry(AdapterName(0)), zdm::kOk);
  EXPECT_EQ(cvapi_get_opt_vals("mxa2xxx"), LbItem(1, 0, 2) + "\n");
  EXPECT_EQ(ReadText(kModulesFile), old_line + TargetItems(1, 3) + "\n");
  EXPECT_EQ(ProgramRuns().size(), 2u);
}

TEST_F(TextStore, TheTargetListStopsWhenItIsFull) {
  Open();
  std::string text = AdapterItem(0, 0);
  for (int target = 0; target < 256; ++target) text += TargetItems(0, target);
  Store(text + AdapterItem(1, 1) + "scsi-mxa1-tgt-0-di-0-node=6000000000000000\\;", 100'000);
  FoTargetNames names;
  ASSERT_EQ(IZDFoGetPersistentTargetEntryList(names), zdm::kOk);
  EXPECT_EQ(names.back(), NodeName(255));
}

TEST_F(TextStore, LoadBalanceItemsAreAddedChangedAndDeleted) {
  Open();
  const std::string others = AdapterItem(0, 0) + TargetItems(0, 1);
  Store(AdapterItem(0, 0) + "\n" + TargetItems(0, 1) + "\n" + LbItem(2, 0, 1) + LbItem(1, 5, 2));
  const struct {
    uint8_t target;
    uint32_t type;
    std::string items;
  } steps[] = {
      {2, 1, LbItem(2, 0, 1) + LbItem(1, 5, 2)},
      {3, 1, LbItem(2, 0, 1) + LbItem(1, 5, 2) + LbItem(1, 0, 3)},
      {2, 2, LbItem(2, 0, 1) + LbItem(2, 1, 2) + LbItem(1, 0, 3)},
      {1, 0, LbItem(2, 1, 2) + LbItem(1, 0, 3)},
      {9, 0, LbItem(2, 1, 2) + LbItem(1, 0, 3)},
  };
  for (const auto& [target, type, items] : steps) {
    ASSERT_EQ(SetLb(target, type), zdm::kOk);
    EXPECT_EQ(cvapi_get_opt_vals("mxa2xxx"), others + items + "\n");
  }
  FoLbPolicyList list{};
  EXPECT_EQ(IZDFoGetLBPolicy(handles_[0], list, FoSource::kPersistent), kFoNotFound);
  EXPECT_EQ(list.entry_count, 2);
  EXPECT_EQ(list.entries[0].target_name, NodeName(2));
  EXPECT_EQ(list.entries[0].type, 2u);
}

TEST_F(TextStore, ALoadBalanceSetNeverStartsFromAnUnreadText) {
  Open();
  WriteText(ModulePath(), ConfigTable(AdapterItem(0, 0) + "\n"));
  ASSERT_EQ(SetLb(1, 1), zdm::kOk);
  EXPECT_EQ(ReadText(kConfFile), AdapterItem(0, 0) + LbItem(1, 0, 1) + "\n");
  unlink(kConfFile);
  unlink(ModulePath().c_str());
  EXPECT_EQ(SetLb(1, 1), kFoStoreError);
  EXPECT_FALSE(Exists(kConfFile));
}

TEST_F(TextStore, The257thLoadBalanceItemIsWrittenButDoesNotFitARead) {
  Open();
  std::string text;
  for (int key = 0; key < 256; ++key)
    text += Format("scsi-lbtype-1-key%d-tgtname=%016x\\;", key, key);
  Store(text, 100'000);
  const Outcome outcome = Capture([&] { return SetLb(1, 1); });
  EXPECT_EQ(outcome.out, "cvfoapi_get_lbtype_key: Exceeded max lb entries\n");
  EXPECT_EQ(ReadText(kConfFile), text + LbItem(1, 256, 1) + "\n");
  FoLbPolicyList list{};
  EXPECT_EQ(IZDFoGetLBPolicy(handles_[0], list, FoSource::kPersistent), kFoStoreError);
}

}  // namespace
}  // namespace kavu::test
