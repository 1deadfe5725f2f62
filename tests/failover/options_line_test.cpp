#include "failover/options_line.h"

#include <sys/stat.h>

#include "failover/driver_features.h"
#include "store_fixture.h"

namespace kavu::test {
namespace {

// The module's line, or "refused" when its file is.
std::optional<std::string> LineOf(std::string_view module) {
  std::optional<std::string> line;
  if (cvapi_get_drv_param_optline(module, line) != zdm::kOk) return "refused";
  return line;
}

TEST(OptionsLine, OnlyTheFirstFileAndTheModulesOwnLineCount) {
  EXPECT_EQ(LineOf("mxa2xxx"), std::nullopt);
  WriteText(kModprobeFile,
            " \t# options mxa2xxx a=1\noptions mxa2xxx_conf b=1\n  options mxa2xxx\tc=1\n");
  EXPECT_EQ(LineOf("mxa2xxx"), "  options mxa2xxx\tc=1\n");
  WriteText("/etc/conf.modules", "");
  EXPECT_EQ(LineOf("mxa2xxx"), std::nullopt);
  // A first file that is damaged stops the search: no other file stands in for it.
  WriteText("/etc/conf.modules", "options mxa2xxx d=1\n" + std::string(1 << 20, '#'));
  EXPECT_EQ(LineOf("mxa2xxx"), "refused");
  WriteText("/etc/conf.modules", std::string("options mxa2xxx d=1\n\0", 21));
  EXPECT_EQ(LineOf("mxa2xxx"), "refused");
}

TEST(OptionsLine, MarkingSwitchesTheDriverToTheOptionText) {
  const std::string marked = "options mxa2xxx ConfigRequired=1 cv2xuseextopts=1\n";
  const struct {
    const char* path;
    std::string before, after;
    bool backup = false;
  } cases[] = {
      {kModulesFile, "alias a b\n", "alias a b\n\n" + marked},
      {kModulesFile, "options mxa2xxx ConfigRequired=0 depth=32",
       "options mxa2xxx ConfigRequired=0 depth=32 cv2xuseextopts=1\n"},
      {kModulesFile, marked, marked},
      {kModprobeFile, "options mxa2xxx a=1\n", "options mxa2xxx ConfigRequired=1 a=1\n"},
      {kModulesFile, "options mxa2xxx cv2xopts=" + AdapterItem(0, 0) + "\n", marked, true},
  };
  for (const auto& [path, before, after, backup] : cases) {
    WriteText(path, before);
    EXPECT_EQ(cvapi_update_old_conf_file("mxa2xxx"), zdm::kOk);
    EXPECT_EQ(ReadText(path), after);
    EXPECT_EQ(ReadText(path + std::string(".xbak")), backup ? before : "");
    std::remove(path);
  }
}

// Marking is skipped on a system without an options file, but a file that is refused fails it.
TEST(OptionsLine, MarkingARefusedFileFails) {
  EXPECT_EQ(cvapi_update_old_conf_file("mxa2xxx"), kFoNotFound);
  mkfifo(kModprobeFile, 0644);
  EXPECT_EQ(cvapi_update_old_conf_file("mxa2xxx"), kFoStoreError);
}

using Features = StoreTest;

TEST_F(Features, AreReadFromTheOptionsLine) {
  Open();
  // Persistent Only, Persistent+New, New Only, Bind by WWPN, Bind by PID.
  const struct {
    std::string parameters;
    std::array<uint32_t, 5> values;
    uint32_t binding_flags;
  } cases[] = {
      {"", {0, 1, 2, 1, 0}, 0x62},
      {"ConfigRequired=2 Bind=", {2, 0, 1, 1, 0}, 0x62},
      {"ConfigRequired=0 Bind=0 Bind=1", {0, 1, 0, 0, 1}, 0x72},
      {"ConfigRequired=1 Bind=5", {1, 0, 0, 1, 0}, 0x72},
  };
  for (const auto& [parameters, values, binding_flags] : cases) {
    WriteText(kModprobeFile, "options mxa2xxx " + parameters + "\n");
    DriverFeatureList list;
    ASSERT_EQ(ZDGetHbaSupportedFeatureList(handles_[0], list), zdm::kOk);
    ASSERT_EQ(list.count, 5u);
    for (size_t row = 0; row < 5; ++row) {
      EXPECT_EQ(list.entries[row].current_value, values[row]) << parameters << ' ' << row;
    }
    DriverFeatureEntry entry;
    ASSERT_EQ(ZDGetHbaFeature(handles_[0], kFeatureBindByWwpn, entry), zdm::kOk);
    EXPECT_STREQ(entry.name, "Bind by WWPN");
    EXPECT_EQ(entry.flags, binding_flags) << parameters;
  }
  DriverFeatureList small{.count = 1};
  EXPECT_EQ(ZDGetHbaSupportedFeatureList(handles_[0], small), zdm::kBufferTooSmall);
  EXPECT_EQ(small.count, 5u);
}

TEST_F(Features, SettingOneRewritesOnlyItsOption) {
  Open();
  const struct {
    uint32_t feature;
    const char *before, *after;
  } cases[] = {
      {kFeatureBindByWwpn, "options mxa2xxx a=1  Bind=1 b=2\n", "options mxa2xxx a=1 b=2\n"},
      {kFeatureBindByWwpn, "   options mxa2xxx a=1", "options mxa2xxx a=1 Bind=0\n"},
      {kFeatureNewOnly, "options mxa2xxx Bind=1\noptions mxa2xxx b=2\n",
       "options mxa2xxx Bind=1 ConfigRequired=2\noptions mxa2xxx b=2\n"},
      {kFeatureBindByPortId, "alias a b\n", "alias a b\n\noptions mxa2xxx Bind=1\n"},
  };
  for (const auto& [feature, before, after] : cases) {
    WriteText(kModprobeFile, before);
    EXPECT_EQ(ZDSetHbaFeature(handles_[0], feature, 1, kFeatureApply), zdm::kOk);
    EXPECT_EQ(ReadText(kModprobeFile), after);
  }
  EXPECT_EQ(ProgramRuns().size(), std::size(cases));
}

TEST_F(Features, AListZeroesTheOptionsThatItDoesNotSelect) {
  Open();
  WriteText(kModprobeFile, "options mxa2xxx Bind=1\n");
  std::vector<FeatureSetting> list = {{kFeaturePersistentOnly, 1},
                                      {kFeatureBindByPortId, 1, kFeatureLeave}};
  ASSERT_EQ(ZDSetHbaFeatureList(handles_[0], list), zdm::kOk);
  EXPECT_EQ(ReadText(kModprobeFile), "options mxa2xxx Bind=0 ConfigRequired=1\n");
  list = {{kFeatureBindByWwpn, 1}, {kFeatureBindByPortId, 1}};
  ASSERT_EQ(ZDSetHbaFeatureList(handles_[0], list), zdm::kOk);
  EXPECT_EQ(ReadText(kModprobeFile), "options mxa2xxx Bind=1 ConfigRequired=0\n");
}

TEST_F(Features, ARefusedRequestWritesNothing) {
  Open();
  const auto before = Files();
  const zdm::Handle handle = handles_[0];
  const FeatureSetting list[] = {{kFeaturePersistentOnly, 1}, {3, 1}};
  EXPECT_EQ(ZDSetHbaFeatureList(handle, list), zdm::kUnsupportedFeature);
  EXPECT_EQ(ZDSetHbaFeature(handle, kFeatureBindByPortId, 2, kFeatureApply),
            zdm::kInvalidParameter);
  EXPECT_EQ(ZDSetHbaFeature(handle, kFeatureBindByPortId, 1, 2), zdm::kInvalidParameter);
  EXPECT_EQ(ZDSetHbaFeature(0, kFeatureBindByPortId, 1, kFeatureApply), zdm::kInvalidParameter);
  EXPECT_TRUE(Files() == before);

  std::remove(kModprobeFile);
  EXPECT_EQ(ZDSetHbaFeature(handle, kFeatureBindByPortId, 1, kFeatureApply), kFoStoreError);
  EXPECT_FALSE(Exists(kModprobeFile));
}

}  // namespace
}  // namespace kavu::test
