// Finding, reading and writing auth-els.conf, and the entry list.
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "inventory/core_state.h"
#include "support/encryption.h"
#include "support/ike_daemon.h"
#include "vport/edif/config_path.h"
#include "vport/edif/host_config.h"
#include "vport/edif/kinds.h"
#include "vport/edif/lookup.h"
#include "vport/edif/reader.h"
#include "vport/edif/setters.h"
#include "vport/edif/syntax.h"
#include "vport/edif/writer.h"

namespace kavu::test {
namespace {

using enum EDifKind;

EDifConfigList Read(const std::string& text) {
  UseEDifFile(text);
  return LoadEDifConfig().list;
}

std::string Rewritten(const std::string& text) {
  EXPECT_EQ(CoreEDifConfigWriteToFile(Read(text), kEDifFile), kEDifFileDone);
  return ReadText(kEDifFile);
}

TEST(EDifPath, IsTheFirstDirectoryThatHasTheFile) {
  StartMenus();
  EXPECT_EQ(DRELSetEDiffConfigPath(), -1);
  EXPECT_EQ(EDifConfigFile(), "/auth-els.conf");
  EXPECT_EQ(TestEDiffConfig(), kEDifFileMissing);

  WriteText("odd/auth-els.conf/file", "");
  WriteText("source/auth-els.conf", "");
  SetSetting("node.agent.edif.source.path", "source");
  SetSetting("node.agent.edif.config.path", "odd");
  EXPECT_EQ(DRELSetEDiffConfigPath(), 0);
  EXPECT_EQ(CoreGetEDiffConfigPath(), "");

  SetSetting("node.agent.edif.config.path", "nowhere");
  EXPECT_EQ(DRELSetEDiffConfigPath(), 0);
  EXPECT_EQ(CoreGetEDiffConfigPath(), std::filesystem::absolute("source").string());
}

TEST(EDifFile, KeepsEveryValueAsItWas) {
  for (const std::string& secret : {std::string("a b#c # d!{remote_1}=;'"), std::string("007"),
                                    std::string("12"), std::string(700, 's')}) {
    EXPECT_EQ(Rewritten(SampleWithSecret(secret)), SampleWithSecret(secret));
  }
  for (const char* line :
       {"esp_proposal = aes128gmac, aes256gmac\t# both", "esp_proposal = 4294967297",
        "esp_proposal =  # none", "# esp_proposal=x", "! remote_3 = {", "remote_timeout = 5",
        "include ${DIR}/remote_*.conf"}) {
    const std::string text = Replaced(kEDifSample, "esp_proposal = aes256gcm16", line);
    EXPECT_EQ(Rewritten(text), text);
  }
}

// The IKE daemon ends a plain value at a blank, a "#" or a "}", so the library quotes a value that
// holds one, and escapes quotes and backslashes in it.
TEST(EDifFile, WritesAValueSoThatTheDaemonReadsWhatWasTyped) {
  const struct {
    const char* secret;
    const char* line;
  } kCases[] = {
      {"plain-1:2,3/4", "plain-1:2,3/4"},
      {"qz #1", R"("qz #1")"},
      {"}", R"("}")"},
      {" blanks  around ", R"(" blanks  around ")"},
      {R"(say "hi" \o/)", R"("say \"hi\" \\o/")"},
      {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},
  };
  for (const auto& test : kCases) {
    UseEDifFile(SampleWithSecret("old"));
    EXPECT_EQ(CmdLineEDifConfigSetSharedSecretKey(test.secret), 0);
    EXPECT_EQ(ReadText(kEDifFile), SampleWithSecret(test.line)) << test.secret;
    const EDifConfigList list = Read(ReadText(kEDifFile));
    const auto secret = configSearchGroupEntry(list, kFirstSecretGroup, kSecretKey, kSecret);
    ASSERT_TRUE(secret);
    EXPECT_EQ(list[*secret].text(), test.secret);
  }
  // Nothing in the file can hold a line end or another control character.
  UseEDifFile(SampleWithSecret("old"));
  for (const char* secret : {"a\nshared_secret = b", "tab\there", "bell\a"}) {
    EXPECT_NE(CmdLineEDifConfigSetSharedSecretKey(secret), 0);
    EXPECT_EQ(ReadText(kEDifFile), SampleWithSecret("old"));
  }
}

// A quoted value is read the daemon's way and written back in the user's form, however many lines
// it takes; files written before quoting read as they did. Writing again gains nothing.
TEST(EDifFile, KeepsAQuotedValueAsTheUserWroteIt) {
  const struct {
    const char* written;
    const char* value;
  } kCases[] = {
      {R"("two\" # not a remark  "  # a remark)", R"(two" # not a remark  )"},
      {"\"first line  \n\t  second } line\"", "first line  \n\t  second } line"},
      {"\"joined \\\n  here\"", "joined   here"},
      {"a b#c # d!", "a b"},
  };
  for (const auto& test : kCases) {
    const std::string text = SampleWithSecret(test.written);
    EXPECT_EQ(Rewritten(text), text) << test.written;
    EXPECT_EQ(Rewritten(Rewritten(text)), text) << test.written;
    const EDifConfigList list = Read(text);
    const auto secret = configSearchGroupEntry(list, kFirstSecretGroup, kSecretKey, kSecret);
    ASSERT_TRUE(secret);
    EXPECT_EQ(list[*secret].text(), test.value);
  }
  const std::string proposal =
      Replaced(kEDifSample, "esp_proposal = aes256gcm16", R"(esp_proposal = "aes #1"  # x)");
  const EDifConfigList list = Read(proposal);
  const auto entry = configGetGroupIndex(list, "esp_proposal", kAlgorithm);
  ASSERT_TRUE(entry);
  EXPECT_EQ(list[*entry].text(), "aes #1");
  EXPECT_EQ(list[*entry].comment, "  # x");
}

// The daemon's own parser judges: a value means what it reads, and a file that it refuses is
// marked so. A plain value runs to a "#", a "}" or the end of its line, its words joined by one
// blank, and quoted strings are words of it too.
TEST(EDifFile, ReadsEachValueAsTheDaemonDoes) {
  ASSERT_TRUE(HaveIkeDaemonParser());
  constexpr char kKey[] = "auth-els.algorithm_config.esp_proposal";
  for (const char* line : {
           "esp_proposal = aes128gcm16 aes256gcm16",
           "esp_proposal = a   b\t\tc  # remark",
           "esp_proposal = \"x  y\"z w",
           "esp_proposal = a#b",
           "esp_proposal = v = w { x",
           "esp_proposal = \"a b\"  # remark",
           "esp_proposal = v \"\" w",
           "esp_proposal = \"two\n  lines\" and more",
           "esp_proposal = a\r b",
       }) {
    const std::string text = Replaced(kEDifSample, "esp_proposal = aes256gcm16", line);
    UseEDifFile(text);
    const EDifConfig config = LoadEDifConfig();
    EXPECT_FALSE(config.broken_line) << line;
    const auto entry = configGetGroupIndex(config.list, "esp_proposal", kAlgorithm);
    ASSERT_TRUE(entry) << line;
    EXPECT_EQ(config.list[*entry].text(), DaemonValue(kEDifFile, kKey)) << line;
    EXPECT_EQ(Rewritten(text), text) << line;
  }
}

TEST(EDifFile, MarksTheFirstLineThatTheDaemonRefuses) {
  ASSERT_TRUE(HaveIkeDaemonParser());
  const std::string esp = "      esp_proposal = aes256gcm16\n";
  const std::string half = kEDifSample.substr(0, kEDifSample.size() / 2);
  const struct {
    std::string text;
    std::optional<size_t> broken;
  } kCases[] = {
      {kEDifSample, std::nullopt},
      {Replaced(kEDifSample, esp, "      include remote_*.conf\n" + esp), std::nullopt},
      {Replaced(kEDifSample, esp, esp + "      # a { brace\n"), std::nullopt},
      {Replaced(kEDifSample, "{", "\n\n{"), std::nullopt},
      {"a { k = v } b = c\n", std::nullopt},
      {half, 19},
      {kEDifSample + "}\n", 38},
      {Replaced(kEDifSample, esp, "      ! esp_proposal = x\n"), 35},
      {Replaced(kEDifSample, esp, "      esp_proposal = x }\n"), 37},
      {Replaced(kEDifSample, esp, "      esp_proposal two\n"), 35},
      {Replaced(kEDifSample, esp, "      = aes256gcm16\n"), 35},
      {Replaced(kEDifSample, esp, "      esp_proposal = \"open\n"), 37},
      {Replaced(kEDifSample, "   algorithm_config\n", "   algorithm_config\n   other\n"), 34},
      {Replaced(kEDifSample, "   algorithm_config\n   {", "   algorithm_config {\n   {"), 34},
      {"{\n}\n", 1},
      {"a\n", 1},
  };
  for (const auto& [text, broken] : kCases) {
    WriteText(kEDifFile, text);
    EDifConfigList list;
    EXPECT_EQ(ReadEDifConfigFile(list, kEDifFile).broken_line, broken) << text;
    EXPECT_EQ(DaemonReadsWhole(kEDifFile), !broken) << text;
  }
  // The daemon's strings end at a zero byte, so that it reads a name the file does not hold.
  WriteText(kEDifFile, Replaced(kEDifSample, "esp_proposal", std::string("esp\0proposal", 13)));
  EDifConfigList list;
  EXPECT_EQ(ReadEDifConfigFile(list, kEDifFile).broken_line, 35U);
}

// The value that the library's views and edits take for a key by the daemon's name for it, as
// "auth-els.rekey_config.rekey_1.rekey_time"; nothing for one that is commented out or missing.
std::optional<std::string> LibraryValue(const EDifConfigList& list, const std::string& key) {
  const std::vector<std::string> names = SplitFields(key, '.');
  const std::string& member = names.back();
  const std::string& group = names.at(names.size() - 2);
  const EDifKind kind = KindOfMember(member).value_or(KindOfHeader(group).value());
  const EDifPosition position = kind == kAlgorithm ? configGetGroupIndex(list, member, kind)
                                                   : FindGroupMember(list, group, member, kind);
  if (!position || list[*position].mode == EDifMode::kCommented) return std::nullopt;
  return list[*position].text();
}

// Lines on which the daemon and the library must agree: whether the file is read whole, and then
// the value of every key. A key given twice holds its last value, in one block or in a block given
// twice; a name that the daemon splits refuses the file.
TEST(EDifFile, HoldsEveryKeyAsTheDaemonDoes) {
  ASSERT_TRUE(HaveIkeDaemonParser());
  constexpr const char* kKeys[] = {
      "auth-els.load",
      "auth-els.vmware",
      "auth-els.disabled_remotes.remote_1.wwpn",
      "auth-els.disabled_remotes.remote_2.wwpn_separator",
      "auth-els.rekey_config.rekey_1.rekey_time",
      "auth-els.rekey_config.rekey_1.key_size",
      "auth-els.rekey_config.rekey_2.reauth_rekey_jitter",
      "auth-els.algorithm_config.esp_proposal",
  };
  const std::string esp = "      esp_proposal = aes256gcm16\n";
  const std::string rekey = "            rekey_time = 28800\n";
  const std::string end = "   }\n}\n";
  const auto algorithms = [](const std::string& line) {
    return "   algorithm_config\n   {\n" + line + "   }\n";
  };
  const struct {
    std::string text;
    std::optional<size_t> repeated;
  } kCases[] = {
      {kEDifSample, std::nullopt},
      {Replaced(kEDifSample, esp, esp + "      esp_proposal = aes128gmac\n"), 36},
      {Replaced(kEDifSample, esp, "      esp_proposal = aes128gmac\n" + esp), 36},
      {Replaced(kEDifSample, end,
                end.substr(0, 5) + algorithms("      esp_proposal = x\n") + "}\n"),
       39},
      {Replaced(kEDifSample, "   algorithm_config\n",
                algorithms("      esp_proposal = y\n") + "   algorithm_config\n"),
       39},
      {Replaced(kEDifSample, rekey, rekey + "            rekey_time = 0\n"), 25},
      {Replaced(kEDifSample, rekey, rekey + "            # rekey_time = 0\n"), std::nullopt},
      {Replaced(kEDifSample, "      rekey_2\n",
                "      rekey_1\n      {\n            rekey_time = 40000\n      }\n      rekey_2\n"),
       30},
      {Replaced(kEDifSample, "   algorithm_config\n",
                "   rekey_config\n   {\n      rekey_1\n      {\n            key_size = 128\n"
                "      }\n   }\n   algorithm_config\n"),
       37},
      {Replaced(kEDifSample, "   vmware = no\n", "   vmware = no\n   load = no\n   vmware = yes\n"),
       6},
      {Replaced(kEDifSample, esp, "      ESP_PROPOSAL = aes128gmac\n" + esp), std::nullopt},
      {Replaced(kEDifSample, "wwpn_separator", "wwpn_Separator"), std::nullopt},
      {Replaced(kEDifSample, esp, "      esp.proposal = x\n" + esp), std::nullopt},
      {Replaced(kEDifSample, esp, "      esp,proposal = x\n" + esp), std::nullopt},
      {Replaced(kEDifSample, esp, "      esp:proposal = x\n" + esp), std::nullopt},
      {Replaced(kEDifSample, esp, "      esp\"proposal = x\n" + esp), std::nullopt},
      {Replaced(kEDifSample, esp, "      esp#proposal = x\n" + esp), std::nullopt},
      {Replaced(kEDifSample, "algorithm_config", "algorithm.config"), std::nullopt},
      {Replaced(kEDifSample, "      rekey_2\n", "      rekey.2\n"), std::nullopt},
      {Replaced(kEDifSample, esp, "      extra\n      {\n         a.b = c\n      }\n" + esp),
       std::nullopt},
  };
  for (const auto& [text, repeated] : kCases) {
    WriteText(kEDifFile, text);
    EDifConfigList list;
    const EDifReading reading = ReadEDifConfigFile(list, kEDifFile);
    const bool whole = DaemonReadsWhole(kEDifFile);
    ASSERT_EQ(!reading.broken_line, whole) << text;
    EXPECT_EQ(reading.repeated_line, repeated) << text;
    if (!whole) continue;
    for (const char* key : kKeys) {
      EXPECT_EQ(LibraryValue(list, key), DaemonValue(kEDifFile, key)) << key << "\n" << text;
    }
  }
}

TEST(EDifFile, LaysOutAHandWrittenFile) {
  EXPECT_EQ(Rewritten("auth-els { # top\r\n\r\n\tload=1\nrekey_config{\n"
                      "rekey_1 { rekey_time=0 }\nextra { a=b\n}\n}\n}"),
            "auth-els\n{ # top\n   load = 1\n   rekey_config\n   {\n      rekey_1\n      {\n"
            "            rekey_time = 0\n      }\n      extra\n   {\n      a = b\n   }\n   }\n}\n");
}

TEST(EDifFile, GivesEntriesTheirKindTypeAndMode) {
  const EDifConfigList list = Read(SampleWithSecret("12"));
  const auto entry = [&](const char* name, EDifKind kind) {
    return list.at(configGetGroupIndex(list, name, kind).value());
  };
  EXPECT_EQ(entry("vmware", kAuthEls).mode, EDifMode::kReadOnly);
  EXPECT_EQ(entry("key_size", kRekey).ival, 256);
  EXPECT_EQ(entry("reauth_time", kRekey).ival, 86400);
  EXPECT_EQ(entry("ike_auth_direct_child", kRekey).mode, EDifMode::kCommented);
  EXPECT_EQ(CoreConfigGetString(entry("shared_secret", kSecret)), "12");

  std::vector<EDifKind> closing;
  for (const EDifConfigEntry& each : list) {
    if (each.closes()) closing.push_back(each.group);
  }
  EXPECT_THAT(closing, testing::ElementsAre(kRemote, kRemote, kRemotes, kRekey, kRekey, kRekeys,
                                            kAlgorithm, kSecret, kSecrets, kAuthEls));
}

TEST(EDifFile, SurvivesFailuresAndKeepsItsMode) {
  EDifConfigList list = Read(kEDifSample);
  const EDifConfigList before = list;
  EXPECT_EQ(CoreEDifConfigCreateListFromFile(list, kEDifDirectory), kEDifFileMissing);
  EXPECT_EQ(list, before);
  // No configuration is that large: its end is never read.
  WriteText("large.conf", kEDifSample + std::string(1 << 20, '#'));
  EXPECT_EQ(CoreEDifConfigCreateListFromFile(list, "large.conf"), kEDifFileMissing);
  EXPECT_EQ(list, before);
  EXPECT_EQ(CoreEDifConfigWriteToFile({}, kEDifFile), kEDifListEmpty);

  chmod(kEDifFile, 0640);
  EXPECT_EQ(CoreEDifConfigWriteToFile(list, kEDifFile), kEDifFileDone);
  struct stat status;
  stat(kEDifFile, &status);
  EXPECT_EQ(status.st_mode & ALLPERMS, 0640U);

  std::signal(SIGXFSZ, SIG_IGN);
  rlimit usual;
  getrlimit(RLIMIT_FSIZE, &usual);
  const rlimit tight = {100, usual.rlim_max};
  setrlimit(RLIMIT_FSIZE, &tight);
  const int result = SaveEDifConfig(list);
  setrlimit(RLIMIT_FSIZE, &usual);
  EXPECT_EQ(result, kEDifNotApplied);
  EXPECT_EQ(ReadText(kEDifFile), kEDifSample);
  EXPECT_THAT(ProgramRuns(), testing::IsEmpty());
}

TEST(EDifList, LooksForAMemberInItsOwnGroupOnly) {
  const EDifConfigList list = Read(kEDifSample);
  EXPECT_TRUE(configSearchGroupEntry(list, "remote_2", "wwpn_separator", kRemote));
  EXPECT_FALSE(configSearchGroupEntry(list, "remote_1", "wwpn_separator", kRemote));
  EXPECT_FALSE(configSearchGroupEntry(list, "remote_1", "WWPN", kRemote));
  EXPECT_FALSE(configSearchGroupEntry(list, "rekey_1", "key_size", kRekey));
  EXPECT_FALSE(configGetRekeyGroupIndex(list, "jitter", kRekey, "rekey_1"));
  EXPECT_TRUE(list.at(configGetRekeyGroupIndex(list, "rekey_config", kRekeys).value()).opens());
  EXPECT_FALSE(configGetRekeyGroupIndex(list, "{", kRemote));
}

TEST(EDifList, IsBuiltAndChangedByPosition) {
  StartMenus();
  EDifConfigList list;
  EXPECT_EQ(configAdd(list, "# b", kRekey, EDifType::kVerbatim).mode, EDifMode::kCommented);
  configPush(list, "a", kRekey, EDifType::kString);
  EXPECT_TRUE(configInsert(list, 0, "# c", kRekey, EDifType::kVerbatim).active());
  EXPECT_TRUE(CoreEDifConfigSetInteger(list, "A", 7, kRekey, 0));
  EXPECT_FALSE(CoreConfigGetString(list[0]));
  EXPECT_FALSE(CoreEDifConfigSetString(list, "a", "x", kRekey, 1));
  EXPECT_FALSE(configSetComment(list[0], "x"));
  EXPECT_TRUE(configSetComment(list, "a", "x", kRekey));
  EXPECT_EQ(CoreConfigGetString(configDelete(list, 0).value()), "x");
  EXPECT_EQ(configDelete(list, 1).value().name, "# c");
  EXPECT_EQ(configGetConfigListSize(list), 2U);
}

TEST(EDifSyntax, TakesNamesApart) {
  EXPECT_EQ(CoreGetRemoteNameID("remote_12_3"), 12);
  EXPECT_EQ(CoreGetRemoteNameID("remote_"), -1);
  EXPECT_EQ(CoreGetRemoteNameID("disabled_remotes"), -1);
  EXPECT_EQ(CoreGetRemotePortWWN("a=b=21:00"), "21:00");
  EXPECT_FALSE(CoreGetRemotePortWWN("a="));
  EXPECT_FALSE(CoreIsIntegerStr("-1"));
  EXPECT_FALSE(CoreIsRekeyMemberGroupStr("reauth_rekey_jitter"));
}

}  // namespace
}  // namespace kavu::test
