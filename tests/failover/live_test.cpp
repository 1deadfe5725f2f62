#include <cerrno>
#include <optional>

#include "failover/driver_ioctl.h"
#include "failover/load_balance.h"
#include "store_fixture.h"

namespace kavu::test {
namespace {

using Live = StoreTest;

// With and without the switch that sizes the driver's records.
class LiveRecords : public StoreTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Open(GetParam() ? R"("large_luns": true)" : R"("large_luns": false)", R"("host": 7)");
  }
};
INSTANTIATE_TEST_SUITE_P(Sizes, LiveRecords, testing::Bool());

TEST_P(LiveRecords, TargetDataMirrorsTheTargets) {
  FoPortSummaryList expected = Targets({1, 2});
  for (uint8_t slot : {0, 1}) {
    expected.entries[slot].target_id = slot;
    expected.entries[slot].port_id = {1, static_cast<uint8_t>(2 + slot), 0};
  }
  EXPECT_EQ(ByteView::OfRecord(ReadTargets(1, FoSource::kLive)), ByteView::OfRecord(expected));
  expected.entries[1].control = kFoControlUnconfigured;
  ASSERT_EQ(Save(1, expected, FoSource::kLive), zdm::kOk);
  EXPECT_EQ(ByteView::OfRecord(ReadTargets(1, FoSource::kLive)), ByteView::OfRecord(expected));
}

TEST_P(LiveRecords, LunDataCarriesAsManyLunsAsTheDriverHandles) {
  auto luns = Luns({1, 2});
  luns->entries[1].luns[2047] = 0;
  ASSERT_EQ(Save(1, *luns, FoSource::kLive), zdm::kOk);
  luns = ReadLuns(1, FoSource::kLive);
  EXPECT_EQ(luns->entry_count, 2);
  const FoLunDataEntry& entry = luns->entries[1];
  EXPECT_EQ(entry.port_name, PortName(2));
  EXPECT_EQ(entry.target_id, 1);
  EXPECT_EQ(entry.luns[2046], 0xC0);
  EXPECT_EQ(entry.luns[2047], 0);
  EXPECT_EQ(entry.luns[2048], GetParam() ? 0xC0 : 0);
}

TEST_P(LiveRecords, AChosenPathIsReported) {
  FoPathAddress address{.instance = 1,
                        .type = FoAddressType::kPortId,
                        .address = {1, 3, 0},
                        .lun = 9,
                        .path_selector = 1};
  ASSERT_EQ(IZDFoSetCurrentPath(handles_[1], address), zdm::kOk);
  address = {.instance = 1, .type = FoAddressType::kNodeName, .address = NodeName(2)};
  FoPathInfo info{};
  ASSERT_EQ(IZDFoGetPaths(handles_[1], address, info), zdm::kOk);
  EXPECT_EQ(info.instance, 1);
  EXPECT_EQ(info.first_count, 2);
  EXPECT_EQ(info.lun_paths[8], kFoNoPath);
  EXPECT_EQ(info.lun_paths[9], 1);
  EXPECT_EQ(info.paths[1].instance, 1);
  EXPECT_EQ(info.paths[1].port_name, PortName(2));
}

TEST_F(Live, OnlyTheKnownSystemParametersAreExchanged) {
  Open();
  FoSysParams params;
  ByteWriter::OfRecord(params).Fill(0xAA);
  ASSERT_EQ(IZDFoSetSysParams(handles_[0], params), zdm::kOk);
  ByteWriter::OfRecord(params).Fill(0x11);
  ASSERT_EQ(IZDFoGetSysParams(handles_[0], params), zdm::kOk);
  for (size_t at = 0; at < sizeof params; ++at) {
    const bool kept =
        at == 7 || (at >= 16 && at < 32) || at == 35 || at == 42 || at == 43 || at >= 60;
    EXPECT_EQ(ByteView::OfRecord(params).U8(at), kept ? 0x11 : 0xAA) << at;
  }
}

TEST_F(Live, StatisticsAndLoadBalanceTypesReachTheDriver) {
  Open(R"("statistics": "0102030405060708")");
  FoStatistics statistics{};
  ASSERT_EQ(IZDFoGetStatistics(handles_[1], 1, statistics), zdm::kOk);
  EXPECT_EQ(statistics, (FoStatistics{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(IZDFoResetStatistics(handles_[1], 1), zdm::kOk);
  ASSERT_EQ(IZDFoGetStatistics(handles_[1], 1, statistics), zdm::kOk);
  EXPECT_EQ(statistics, FoStatistics{});

  FoLbPolicyList list{.entry_count = 1};
  list.entries[0] = {NodeName(1), 3};
  ASSERT_EQ(IZDFoSetLBPolicy(handles_[1], list, FoSource::kLive), zdm::kOk);
  list = {};
  ASSERT_EQ(IZDFoGetLBPolicy(handles_[1], list, FoSource::kLive), zdm::kOk);
  EXPECT_EQ(list.instance, 1);
  EXPECT_EQ(list.entries[0].type, 3u);
}

TEST_F(Live, VersionsAndCapability) {
  Open("", R"("flags": 1)");
  char text[32];
  EXPECT_EQ(IZDFoGetApiVersion(text), 0x3000109u);
  EXPECT_STREQ(text, "3.0.1 build9");
  IZDFoGetApiVersion(std::span(text, 6));
  EXPECT_STREQ(text, "3.0.1");

  FoDriverVersionInfo info{};
  ASSERT_EQ(IZDFoGetFoDriverVersion(handles_[0], info), zdm::kOk);
  EXPECT_EQ(FieldText(info.text), "10.02.09-fo");

  uint32_t capability = 0;
  EXPECT_EQ(IZDFoGetFoCapability(handles_[1], capability), zdm::kOk);
  EXPECT_EQ(capability, kFoCapabilityLunLevel);
  EXPECT_EQ(IZDFoGetFoCapability(0, capability), zdm::kInvalidHandle);
  EXPECT_EQ(capability, kFoCapabilityNone);
}

TEST_F(Live, FailuresOfTheIoctlBecomeStatuses) {
  Open();
  const std::pair<const char*, int> cases[] = {
      {"check_handle", 0x2000006d},          {"cvapi_init_ext_ioctl_n", 0x20000064},
      {"cvapi_init_ext_ioctl_o", 0},         {"zdm_ioctl", EIO},
      {"zdm_ioctl status=1", 0x20000066},    {"zdm_ioctl status=14", 0x20000037},
      {"zdm_ioctl status=15", zdm::kFailed}, {"zdm_ioctl status=17", 0},
      {"zdm_ioctl status=20", 0x20000073},   {"zdm_ioctl status=21", 0},
  };
  for (const auto& [fault, status] : cases) {
    InjectFault(fault);
    EXPECT_EQ(IZDFoResetStatistics(handles_[0], 0), status) << fault;
  }
}

TEST_F(Live, AnInstanceBeyondTheTableIsRefused) {
  Open();
  FoPortSummaryList list{};
  FoPathInfo info;
  for (const FoSource source : {FoSource::kLive, FoSource::kPersistent}) {
    EXPECT_EQ(IZDFoGetTargetData(handles_[0], 32, {}, list, source), zdm::kInvalidParameter);
    EXPECT_EQ(IZDFoSetTargetData(handles_[0], 4095, {}, list, source), zdm::kInvalidParameter);
  }
  EXPECT_EQ(IZDFoGetPaths(handles_[0], {.instance = 32}, info), zdm::kInvalidParameter);
}

TEST_F(Live, WithoutFailoverIoctlsOnlyPersistentWritesWork) {
  Open(R"("unavailable": true)");
  FoPortSummaryList list = Targets({1});
  EXPECT_EQ(IZDFoGetTargetData(handles_[1], 1, {}, list, FoSource::kPersistent),
            zdm::kNotSupported);
  EXPECT_EQ(Save(1, list, FoSource::kLive), zdm::kNotSupported);
  EXPECT_EQ(Save(1, list), zdm::kOk);
}

class StoreChoice : public StoreTest,
                    public testing::WithParamInterface<std::pair<std::string, bool>> {};
INSTANTIATE_TEST_SUITE_P(Versions, StoreChoice,
                         testing::Values(std::pair("05090909", false), std::pair("06060000", true),
                                         std::pair("06060008", false), std::pair("06060009", true),
                                         std::pair("06060105", true)));

// Whether the store is the option text; nothing when the library cannot tell.
std::optional<bool> UsesOptionText(zdm::Handle handle) {
  StoreKind kind{};
  if (cvapi_hba_support_new_cfg_store(handle, kind) != zdm::kOk) return std::nullopt;
  return kind == StoreKind::kOptionText;
}

TEST_P(StoreChoice, FollowsTheDriverVersionAndRemembersAYes) {
  const auto& [version, option_text] = GetParam();
  Open(R"("version": ")" + version + '"');
  EXPECT_EQ(UsesOptionText(handles_[0]), option_text);
  InjectFault("cvapi_get_driver_specifics status=0x20000070");
  EXPECT_EQ(UsesOptionText(handles_[0]), option_text ? std::optional(true) : std::nullopt);
  // A failed question is no answer: guessing the old store would read and write the wrong one.
  EXPECT_EQ(UsesOptionText(handles_[1]), std::nullopt);
  InjectFault("cvapi_get_api_inst_by_handle");
  EXPECT_EQ(UsesOptionText(handles_[0]), std::nullopt);
  // Not even as the status with which a read says that nothing is stored.
  InjectFault("cvapi_get_api_inst_by_handle status=0x20000078");
  FoPortSummaryList list{};
  EXPECT_EQ(IZDFoGetTargetData(handles_[0], 0, {}, list, FoSource::kPersistent), zdm::kFailed);
}

}  // namespace
}  // namespace kavu::test
