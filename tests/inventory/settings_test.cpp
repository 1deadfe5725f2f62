/*
 * Checks the two property files that steer the inventory: the list of supported adapters, plain or
 * encrypted, and the agent's settings. The adapter tests overwrite the installed list and then
 * load it directly, through discovery or through a command. The agent tests share a fixture that
 * empties the settings file first, write single lines into it and compare the loader's result with
 * the value kept in memory. The two can differ on purpose, since a loader may report failure and
 * leave a usable value behind.
 */
#include <filesystem>

#include "frame/blowfish.h"
#include "frame/format.h"
#include "frame/paths.h"
#include "inventory/core_state.h"
#include "inventory/inventory_fixture.h"
#include "inventory/supported_adapters.h"

namespace kavu::test {
namespace {

constexpr char kAgentFile[] = "/etc/agent.properties";
// The list loads under this key as long as `node.app.adapters.key` is not set.
constexpr char kKey[] = "Wd5hTq8Yx3Mb7Rk2Vn9Pc4Lf6Gs1Jz0Ew8";

Bytes Encrypted(std::string text, std::string_view key = kKey) {
  // Blowfish works on blocks of 8 bytes, so the text is filled up with zero bytes: 13 characters
  // become 16, and 16 stay 16.
  text.resize((text.size() + 7) / 8 * 8);
  Bytes bytes(text.size());
  BlowfishEncryptBuffer(BlowfishInit(ByteView::OfText(key)), bytes, ByteView::OfText(text));
  return bytes;
}

// Replaces the installed list with these bytes and returns the descriptions of the rows that load,
// in their order. A refused file gives an empty result. The replacement stays on disk, so a test
// that needs the shipped list must read it beforehand.
std::vector<std::string> DescriptionsIn(ByteView file) {
  SetDRELPath();
  WriteBytes(InstalledFile("adapters.properties"), file);
  std::vector<std::string> descriptions;
  for (const SubSystemIdEntry& row : LoadSupportedAdapters())
    descriptions.push_back(row.description);
  return descriptions;
}

TEST(SupportedAdapters, EverySimulatedAdapterIsInTheShippedList) {
  std::string cards;
  for (const int id : {0x2200, 0x2312, 0x2322, 0x2422, 0x2432, 0x2532, 0x8432, 0x8001, 0x8021,
                       0x8031, 0x2031, 0x8044, 0x2071, 0x2261, 0x2081, 0x2281}) {
    // The id is written in decimal here, so 0x2200 goes in as 8704.
    cards += Format(R"(%s{"device": %d})", cards.empty() ? "" : ",", id);
  }
  Discover(R"({"cards": [)" + cards + "]}");
  // Stops the test if a port is missing, because the loop below would pass without checking
  // anything on an empty list.
  ASSERT_EQ(GetCountOfEntryInAdapterList(), 16U);
  for (const DeviceRecord& port : GetMyDeviceList()) {
    EXPECT_TRUE(isAdapterSupported(port)) << port.model();
    EXPECT_THAT(GetAdapterDescription(port), testing::StartsWith(port.model()));
  }
}

TEST(SupportedAdapters, TheFirstRowWithExactlyTheseIdsDecides) {
  WriteText(InstalledFile("adapters.properties"),
            "0x02E2,0x1077,2281,First,FALSE\n0x02E2,0x1077,2281,Second,TRUE\n"
            "0x299,0x1077,2261,Short,TRUE\n0x015C,0x1077,,Shifted,TRUE\n"
            "0x015C,0x1077,2532,Good, TRUE\r\n");
  Discover();
  // Both rows for this board match, and the first one says FALSE, so the later TRUE has no effect.
  EXPECT_FALSE(isAdapterSupported(Port(0)));
  EXPECT_EQ(GetAdapterDescription(Port(0)), "First");
  // The row written with 0x299 gives this port no description. For port 3, the row with an empty
  // third field is passed over, and its proper row counts despite the space before TRUE and the
  // carriage return after it.
  EXPECT_EQ(GetAdapterDescription(Port(2)), "");
  EXPECT_TRUE(isAdapterSupported(Port(3)));
  EXPECT_EQ(GetAdapterDescription(Port(3)), "Good");
}

TEST(SupportedAdapters, AnEncryptedFileMustBeginWithARowOfSixFields) {
  // The rows have six, five and seven fields. In an encrypted file the one with five is dropped,
  // while a seventh field does no harm.
  const std::string rows = "1,2,3,One,TRUE,x\n1,2,3,Five,TRUE\n1,2,3,Two,TRUE,x,y";
  EXPECT_THAT(DescriptionsIn(Encrypted(rows)), ElementsAre("One", "Two"));
  // A comment as the first line is enough to have the whole encrypted file refused, although the
  // rows after it are good. A wrong key and a length that is no multiple of 8 end the same way.
  EXPECT_THAT(DescriptionsIn(Encrypted("# adapters\n" + rows)), ElementsAre());
  EXPECT_THAT(DescriptionsIn(Encrypted(rows, "another key")), ElementsAre());
  const Bytes whole = Encrypted(rows);
  EXPECT_THAT(DescriptionsIn(ByteView(whole).Clip(0, whole.size() - 3)), ElementsAre());
  SetSetting("node.app.adapters.key", "another key");
  EXPECT_THAT(DescriptionsIn(Encrypted(rows, "another key")), ElementsAre("One", "Two"));
}

TEST(SupportedAdapters, TheShippedListLoadsAlikePlainAndEncrypted) {
  SetDRELPath();
  const std::string shipped = ReadText(InstalledFile("adapters.properties"));
  std::string rows;
  for (const std::string& line : Lines(shipped)) {
    // Comment lines are left out because an encrypted list has to start with a row.
    if (!line.starts_with("#")) rows += line + "\n";
  }
  const std::vector<std::string> plain = DescriptionsIn(ByteView::OfText(shipped));
  EXPECT_EQ(plain.size(), 16U);
  EXPECT_EQ(DescriptionsIn(Encrypted(rows)), plain);
}

TEST(SupportedAdapters, APlainFileThatDecryptsToCommasIsStillPlain) {
  // This text is exactly 16 bytes, so no padding follows it. It decrypts to a line of six fields,
  // but the first field is a control byte.
  Bytes file = Encrypted("\x01,b,c,Noise,e,f\n");
  // The leading line break ends the line of encrypted bytes, so the plain reader sees this row on
  // a line of its own.
  const std::string row = "\n1,2,3,Plain,TRUE\n";
  file.insert(file.end(), row.begin(), row.end());
  EXPECT_THAT(DescriptionsIn(file), ElementsAre("Plain"));
}

// The list is read whole, up to the largest that either form may be; a larger one is damage.
TEST(SupportedAdapters, AListLargerThanEitherFormMayBeIsRefused) {
  constexpr size_t kLargest = 262'136;
  const std::string row = "1,2,3,One,TRUE\n";
  const auto list = [&](size_t size) {
    // One row, then a single line of filler up to exactly `size` bytes: for the largest size that
    // is 15 bytes of row, 262,120 filler characters and a line break.
    return row + std::string(size - row.size() - 1, '#') + "\n";
  };
  EXPECT_THAT(DescriptionsIn(ByteView::OfText(list(kLargest))), ElementsAre("One"));
  EXPECT_THAT(DescriptionsIn(ByteView::OfText(list(kLargest + 1))), ElementsAre());
}

// A list that names no adapter refuses every one; the refusal keeps its words, and the list is
// named as the cause.
TEST(SupportedAdapters, AListThatNamesNoAdapterIsNamed) {
  const std::string list = InstalledFile("adapters.properties");
  const std::string shipped = ReadText(list);
  const Bytes whole = Encrypted("0x02E2,0x1077,2281,Board,TRUE,FALSE\n");
  WriteText("new.bin", "image");
  const std::string error =
      "Error: The adapter list " + list + " is damaged or names no adapter!\n";
  // Two kinds of damage: an encrypted list that lost its last three bytes, and 4096 equal bytes
  // that were never a list.
  for (const Bytes& damaged : {Bytes(ByteView(whole).Clip(0, whole.size() - 3).begin(),
                                     ByteView(whole).Clip(0, whole.size() - 3).end()),
                               Bytes(4096, 0x5A)}) {
    WriteBytes(list, damaged);
    const Outcome refused = RunHost("-b 0 new.bin");
    EXPECT_EQ(refused.result, 20) << refused;
    EXPECT_TRUE(refused.Says("unsupported with this HBA 0")) << refused;
    // The cause is told exactly once, even if the command asks about the adapter several times.
    EXPECT_EQ(Occurrences(refused.err, error), 1U) << refused;
  }
  // The undamaged encrypted list and the shipped plain one must bring no message at all.
  for (const std::string& good : {std::string(ByteView(whole).Chars()), shipped}) {
    WriteText(list, good);
    EXPECT_EQ(RunHost("-g").err, "");
  }
}

class AgentSettings : public testing::Test {
 protected:
  void SetUp() override {
    // Comes before discovery, so the start-up finds no settings from elsewhere and the tests begin
    // with the defaults.
    WriteText(kAgentFile, "");
    Discover("empty");
  }
};

TEST_F(AgentSettings, InvalidValuesLeaveTheDefaults) {
  for (const auto& [text, seconds] : {std::pair{"1", 1}, {"0", 30}, {"-5", 30}, {"soon", 30}}) {
    WriteText(kAgentFile, Format("node.agent.polling.interval=%s\n", text));
    // Here 30 stands for "rejected, default in force", so a row with a valid interval of 30 would
    // be expected to fail. The loader returns -1 for a rejected text even though the interval it
    // leaves is usable.
    EXPECT_EQ(CoreLoadPollingInterval(), seconds == 30 ? -1 : 0);
    EXPECT_EQ(CoreGetPollingInterval(), seconds);
  }
  // Starts from 1 so that two outcomes can be told apart: the invalid value 2 leaves the 1 as it
  // is, while a file without the setting is no error and brings back 0.
  DRELSetFabricScanningOption(1);
  WriteText(kAgentFile, "node.agent.fabric.scanning.enable=2\n");
  EXPECT_EQ(CoreLoadFabricScanning(), -1);
  EXPECT_EQ(CoreGetFabricScanning(), 1);
  WriteText(kAgentFile, "");
  EXPECT_EQ(CoreLoadFabricScanning(), 0);
  EXPECT_EQ(CoreGetFabricScanning(), 0);
}

TEST_F(AgentSettings, ValuesOfTargetsAreStoredOrTheFailureIsTold) {
  const Wwn target = {0x20, 0, 0, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
  const std::string speed_key = CoreBuildptLVQKey(Wwn{0x21}, target);
  // Starts at 7 to show that a failed read still writes the value, as 0.
  int value = 7;
  EXPECT_EQ(CoreGetptLVQValue(speed_key, value), -1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(CoreSetptLVQValue(speed_key, 4), 0);
  EXPECT_EQ(CoreSetTargetBeaconState(CoreBuildTargetBeaconKey(3, target), 1), 0);
  EXPECT_EQ(ReadText(kAgentFile),
            "node.agent.ptlvq.2100000000000000.2000001122aabbcc=4\n"
            "node.agent.target.beacon.3.2000001122aabbcc=1\n");
  // A line break would split the key over two lines of the settings file, so both setters refuse
  // it with -1.
  EXPECT_EQ(CoreSetTargetBeaconState("two\nlines", 1), -1);
  EXPECT_EQ(CoreSetptLVQValue("two\nlines", 1), -1);
}

TEST_F(AgentSettings, ThePasswordMustMatchWhole) {
  EXPECT_EQ(CoreValidateConfigurationPassword(""), -1);
  EXPECT_EQ(CoreUpdateConfigurationPassword("0a1b"), 0);
  EXPECT_EQ(CoreValidateConfigurationPassword("0a1b"), 0);
  // A correct beginning is not enough, and a password of 128 characters does not validate even
  // against itself.
  EXPECT_EQ(CoreValidateConfigurationPassword("0a1"), -1);
  const std::string too_long(128, 'a');
  CoreUpdateConfigurationPassword(too_long);
  EXPECT_EQ(CoreValidateConfigurationPassword(too_long), -1);
}

TEST_F(AgentSettings, TheEncryptionDirectoryMustHoldItsFile) {
  WriteText(kAgentFile, "node.agent.edif.config.path=/etc/a\nnode.agent.edif.source.path=/etc/b\n");
  // Makes `auth-els.conf` a directory, so the configured path has the right name in it but no
  // file. The search goes on to the source path, which fails too until its file is written below.
  WriteText("/etc/a/auth-els.conf/is-a-directory", "");
  EXPECT_EQ(CoreFindEDiffConfigPath(), -1);
  WriteText("/etc/b/auth-els.conf", "");
  EXPECT_EQ(CoreFindEDiffConfigPath(), 0);
  EXPECT_EQ(CoreGetEDiffConfigPath(), "/etc/b");
}

// Paths are cut to 259 characters: a short name whose folder is reached through a link by a longer
// one would be cut and lead elsewhere, so it is not taken; the longest name that fits is.
TEST_F(AgentSettings, AnEncryptionDirectoryWhoseNameIsTooLongIsNotTaken) {
  for (const auto& [length, taken] :
       {std::pair{kMaxPathLength, true}, {kMaxPathLength + 1, false}}) {
    std::string folder = "/etc/long";
    // Brings the whole path to exactly `length` characters: "/etc/long" has 9 and the slash 1, so
    // `length - 10` letters follow.
    folder += "/" + std::string(length - folder.size() - 1, 'd');
    std::filesystem::create_directories(folder);
    WriteText(folder + "/auth-els.conf", "");
    // The link left by the previous round has to go first, since creating a link over an existing
    // name throws. In the first round there is nothing to remove, which is no error.
    std::filesystem::remove("/etc/short");
    std::filesystem::create_directory_symlink(folder, "/etc/short");
    WriteText(kAgentFile, "node.agent.edif.config.path=/etc/short\n");
    EXPECT_EQ(CoreFindEDiffConfigPath(), taken ? 0 : -1) << length;
    // The path that is kept is the folder behind the link, not the short name from the settings. A
    // refusal is reported by the short name, with the file added.
    EXPECT_EQ(CoreGetEDiffConfigPath(), taken ? folder : "") << length;
    EXPECT_EQ(CoreGetRefusedEDiffConfig(), taken ? "" : "/etc/short/auth-els.conf") << length;
    std::filesystem::remove_all("/etc/long");
  }
}

TEST_F(AgentSettings, AChangeInSingleUserModeAsksForARefreshAtItsEnd) {
  CoreBeginSingleUserMode();
  CoreNotePendingConfigurationChange();
  // The change is noted, but no refresh is asked for while the mode is on; the request appears
  // only once the mode has ended.
  EXPECT_FALSE(CoreDoSingleRefresh());
  CoreEndSingleUserMode();
  EXPECT_TRUE(CoreDoSingleRefresh());
  EXPECT_EQ(CoreForceSingleRefresh(), -1);
}

}  // namespace
}  // namespace kavu::test
