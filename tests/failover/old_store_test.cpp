#include <numeric>

#include "failover/load_balance.h"
#include "store_fixture.h"

namespace kavu::test {
namespace {

using OldStore = StoreTest;

const std::string kHead = "options mxa2xxx cv2xopts=";

TEST_F(OldStore, ListsArePairedByPortNameUnderTheHostNumber) {
  Open(kOldDriver, R"("host": 3)");
  auto luns = Luns({1, 2});
  luns->entries[0].luns[300] = kFoLunPreferred;
  ASSERT_EQ(Save(1, *luns), zdm::kOk);
  FoPortSummaryList targets = Targets({3, 1});
  targets.entries[1].port_id = {1, 2, 0};
  ASSERT_EQ(Save(1, targets), zdm::kOk);

  EXPECT_EQ(ReadText(kModulesFile),
            "alias scsi_hostadapter mxa2xxx\n\noptions mxa2xxx ConfigRequired=1 cv2xopts=" +
                AdapterItem(3, 1) + TargetItems(3, 3) +
                TargetItems(3, 1, {"pid=010200", "lun_disabled-256=" + Mask("100000000000")}) +
                "\n");
  EXPECT_EQ(ByteView::OfRecord(ReadTargets(1)), ByteView::OfRecord(targets));
  EXPECT_EQ(ReadLuns(1)->entries[1].luns, luns->entries[0].luns);
  EXPECT_EQ(ReadTargets(0).entry_count, 0);
  EXPECT_FALSE(Exists(kConfFile));
}

TEST_F(OldStore, ItemsAlwaysFollowTheirParameter) {
  Open(kOldDriver);
  const std::pair<std::string, std::string> cases[] = {
      {"options mxa2xxx depth=32", "options mxa2xxx depth=32 cv2xopts="},
      {kHead + "\n", kHead},
      {kHead + " depth=32\n", "options mxa2xxx depth=32 cv2xopts="},
      {"options mxa2xxx " + AdapterItem(0, 0) + "\n", kHead},
  };
  for (const auto& [line, head] : cases) {
    WriteText(kModulesFile, line);
    ASSERT_EQ(Save(0, Targets({})), zdm::kOk);
    EXPECT_EQ(ReadText(kModulesFile), head + AdapterItem(0, 0) + "\n");
  }
}

TEST_F(OldStore, ChangedHostNumbersLoseNoAdapter) {
  Open(kOldDriver);
  const std::vector<std::string> mask = {"lun-disabled=" + Mask("1")};
  WriteText(kModulesFile, kHead + AdapterItem(0, 1) + TargetItems(0, 2) + AdapterItem(1, 0) +
                              TargetItems(1, 1, mask) + "\n");
  ASSERT_EQ(Save(0, Targets({1})), zdm::kOk);
  EXPECT_EQ(ReadText(kModulesFile), kHead + AdapterItem(0, 0) + TargetItems(0, 1, mask) +
                                        AdapterItem(1, 1) + TargetItems(1, 2) + "\n");
}

TEST_F(OldStore, LunsMayBeListedInDecimal) {
  Open(kOldDriver);
  WriteText(kModulesFile,
            kHead + AdapterItem(0, 0) + TargetItems(0, 1, {"lun_disabled=7,4096,300"}) + "\n");
  auto expected = Luns({1});
  expected->entries[0].luns[7] = expected->entries[0].luns[300] = kFoLunPreferred;
  EXPECT_EQ(ReadLuns(0)->entries[0].luns, expected->entries[0].luns);
}

TEST_F(OldStore, WhatCannotBeSavedLeavesTheFileAlone) {
  Open(kOldDriver + std::string(R"(, "flags": 2)"), R"("host": 32)");
  std::vector<uint8_t> many(50);
  std::iota(many.begin(), many.end(), 1);
  const struct {
    std::string line;
    uint8_t port;
    std::vector<uint8_t> targets;
  } cases[] = {
      {kHead + "0123\n", 0, {1}},
      {kHead + "scsi-mxa1-adapter-port=21\\;\n", 0, {1}},
      {kHead + "\n", 1, {1}},
      {kHead + "\n", 0, many},
  };
  for (const auto& [line, port, targets] : cases) {
    WriteText(kModulesFile, line);
    EXPECT_EQ(Save(port, Targets(targets)), kFoStoreError) << line;
    EXPECT_EQ(ReadText(kModulesFile), line);
  }
}

TEST_F(OldStore, TheNumericFormIsRefusedByEveryOperation) {
  Open(kOldDriver);
  WriteText(kModulesFile, kHead + "0123\n");
  FoPortSummaryList list{};
  FoAdapterNames names;
  EXPECT_EQ(IZDFoGetTargetData(handles_[0], 0, {}, list, FoSource::kPersistent), kFoStoreError);
  EXPECT_EQ(IZDFoGetPersistentDeviceEntryList(names), kFoStoreError);
  EXPECT_EQ(IZDFoDeletePersistentTargetEntry(NodeName(1)), kFoStoreError);
}

TEST_F(OldStore, HasNoLoadBalanceItems) {
  Open(kOldDriver);
  FoLbPolicyList list{};
  const Outcome outcome = Capture([&] {
    EXPECT_EQ(IZDFoGetLBPolicy(handles_[0], list, FoSource::kPersistent), zdm::kNotSupported);
    return IZDFoSetLBPolicy(handles_[0], list, FoSource::kPersistent);
  });
  EXPECT_EQ(outcome.result, zdm::kNotSupported);
  EXPECT_EQ(outcome.out, "Get LB not supported\nSet LB not supported\n");
}

}  // namespace
}  // namespace kavu::test
