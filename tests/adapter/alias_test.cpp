/*
 * Sets, shows and deletes aliases through the -pa and -ha commands and the exported calls, then
 * tests the rewriting of the settings file beneath them. An alias is one key=value line in
 * /etc/agent.properties, with a second copy in the installation directory, so most checks read the
 * file after a command or the output of a later one.
 */
#include "adapter/alias.h"

#include <sys/stat.h>

#include "adapter/adapter_properties.h"
#include "adapter/running_library.h"
#include "frame/fixture.h"

namespace kavu::test {
namespace {

constexpr char kAgentFile[] = "/etc/agent.properties";
// The key names the port by both its WWNN and its WWPN, in upper case with dashes, while messages
// print the same names in lower case with colons.
constexpr char kPortKey[] =
    "adapter.wwnn.20-00-00-24-FF-00-01-01.wwpn.21-00-00-24-FF-00-01-01.name";

TEST(AliasCommands, SetShowAndDelete) {
  EXPECT_EQ(RunHost("-pa 1 view").out, "HBA 21:00:00:24:ff:00:01:01 does not have a port alias.\n");
  // The text holds characters that XML must escape and a printf conversion, so it comes back
  // intact only if it is never used as a format.
  EXPECT_EQ(RunHost("-pa 1 'up <&> %s'").result, 0);
  EXPECT_EQ(ReadText(kAgentFile), std::string(kPortKey) + "=up <&> %s\n");
  EXPECT_EQ(RunHost("-pa 1 view").out, "HBA port alias 21:00:00:24:ff:00:01:01 is up <&> %s\n");
  EXPECT_TRUE(RunHost("-pa 1 info -x").HasLine("\t\t<Alias Name=\"up &lt;&amp;&gt; %s\" />"));

  // A card's alias is shared by its ports: set or deleted through port 0, the change shows on port
  // 1, while port 2 sits on another card.
  RunHost("-ha 0 x");
  EXPECT_EQ(RunHost("-ha 1 view").out, "HBA alias 20:00:00:24:ff:00:01:01 is x\n");
  EXPECT_TRUE(RunHost("-ha 2 view").Says("does not have an alias."));
  RunHost("-ha 0 delete");
  EXPECT_EQ(RunHost("-ha 1 view").out, "HBA 21:00:00:24:ff:00:01:01 does not have an alias.\n");
  EXPECT_EQ(RunHost("-ha 9 view").result, 8);
}

// An alias is kept as it was typed and shown as a device's text is: its control bytes as "?" in
// text, by the XML rule in documents.
TEST(AliasCommands, ShowControlBytesHarmlessly) {
  // Printed raw, these sequences would clear a terminal and change its title. The two escape bytes
  // and the bell are three control bytes, hence three "?" in the expected line.
  const std::string port_alias = "\x1b[2J\x1b]0;x\ax";
  const std::string card_alias = "h\x1b[31mX";
  ASSERT_EQ(RunHostWords({"-pa", "0", port_alias}).result, 0);
  ASSERT_EQ(RunHostWords({"-ha", "0", card_alias}).result, 0);
  EXPECT_THAT(ReadText(kAgentFile), testing::HasSubstr("=" + port_alias + "\n"));

  EXPECT_EQ(RunHost("-pa 0 info").out, "HBA port alias 21:00:00:24:ff:00:01:00 is ?[2J?]0;x?x\n");
  EXPECT_EQ(RunHost("-ha 0 view").out, "HBA alias 20:00:00:24:ff:00:01:00 is h?[31mX\n");
  EXPECT_TRUE(RunHost("-pa 0 info -x").HasLine("\t\t<Alias Name=\"?[2J?]0;x?x\" />"));
  for (const char* line : {"-g", "-z", "-z all", "-tp", "-i 0", "-i all", "-pa 0 view",
                           "-ha 1 view", "-pa 0 info -x", "-ha 0 view -x2", "-i 0 -x", "-z -x2"}) {
    const Outcome shown = RunHost(line);
    EXPECT_EQ(shown.out.find_first_of("\x1b\a"), std::string::npos) << line << shown;
  }
}

TEST(AliasCommands, KeepTheLocalCopyAsPrivateAsTheFile) {
  WriteText(kAgentFile, "other=1\n");
  chmod(kAgentFile, 0600);
  // The hand edit must be gone afterwards: the local copy is replaced as a whole, not merged.
  WriteText(InstalledFile("agent.properties"), "edited=by hand\n");
  RunHost("-pa 1 uplink");
  EXPECT_EQ(ReadText(InstalledFile("agent.properties")), ReadText(kAgentFile));
  struct stat global {};
  struct stat local {};
  stat(kAgentFile, &global);
  stat(InstalledFile("agent.properties").c_str(), &local);
  EXPECT_EQ(local.st_mode & 0777, 0600U);
  // Nanoseconds of two separate writes would hardly agree, so equality shows that the time was
  // carried over with the mode.
  EXPECT_EQ(local.st_mtim.tv_nsec, global.st_mtim.tv_nsec);
}

TEST(AliasExports, RefuseLineEndsAndOverlongTexts) {
  StartOnLab();
  const AdapterEntry* entry = KAVU_GetAdapterList()->First;
  char alias[256] = "kept";
  // A line end inside an alias would start a line of its own and so plant another setting in the
  // file.
  EXPECT_EQ(KAVU_SetAdapterAlias(entry, "a\nnode.agent.x=1", 1), 253);
  EXPECT_EQ(KAVU_SetAdapterAlias(entry, "a\rb", 0), 251);
  EXPECT_EQ(KAVU_SetAdapterAlias(nullptr, "a", 0), 8);
  EXPECT_FALSE(Exists(kAgentFile));

  // 256 characters and their terminator do not fit a buffer of 256. The getter still returns the
  // length, which tells the caller why `alias` was left as it was.
  KAVU_SetAdapterAlias(entry, std::string(256, 'x').c_str(), 0);
  EXPECT_EQ(KAVU_GetAdapterAlias(entry, alias, 0), 256);
  EXPECT_STREQ(alias, "kept");
  EXPECT_TRUE(Capture([&] { return KAVU_DisplayAdapterAlias(entry, 0); }).Says("does not have"));
  KAVU_SetAdapterAlias(entry, "uplink", 1);
  EXPECT_EQ(KAVU_GetAdapterAlias(entry, alias, 1), 6);
  EXPECT_STREQ(alias, "uplink");
}

TEST(AgentFile, RewriteTheFileLineByLine) {
  StartOnLab();
  const std::string long_line = "long=" + std::string(400, 'x') + "\n";
  // The first line with the key is replaced in place and a later duplicate stays. Comments, lines
  // without "=" and keys without a value are dropped. A setting is split at its first "=" and ends
  // at its line end, so "a=x=y\nb=2" stores x=y for a and nothing for b. An empty value removes
  // the key.
  const struct {
    std::string before;
    std::string setting;
    std::string after;
  } cases[] = {
      {"# only\n# comments\n", "a=1", "a=1\n"},
      {"a=0\r\nbroken\n#b=1\nempty=\na=2\n", "a=x=y\nb=2", "a=x=y\na=2\n"},
      {"a=0\nb=1", "a=", "b=1\n"},
      {long_line, "b=1", long_line + "b=1\n"},
  };
  for (const auto& [before, setting, after] : cases) {
    WriteText(kAgentFile, before);
    EXPECT_EQ(CoreSetStringIntoPropertiesFile(setting, ""), 0);
    EXPECT_EQ(ReadText(kAgentFile), after);
  }
  EXPECT_EQ(CoreSetStringIntoPropertiesFile("=1", ""), -1);

  std::string value = "unset";
  // A key that is not there is no failure: the result is 0 and `value` keeps what it held. Only an
  // unreadable file gives -1.
  EXPECT_EQ(CoreGetStringValueFromPropertiesFile("a", value), 0);
  EXPECT_EQ(value, "unset");
  CoreGetStringValueFromPropertiesFile("b", value);
  EXPECT_EQ(value, "1");
  remove(kAgentFile);
  EXPECT_EQ(CoreGetStringValueFromPropertiesFile("b", value), -1);
  // This setter does not create the file.
  EXPECT_EQ(CoreSetStringIntoPropertiesFile("b=1", ""), -1);
}

// A pipe or a file far larger than settings are is not read, and nothing is written over it.
TEST(AgentFile, OnlyARegularFileOfSettingsIsRead) {
  StartOnLab();
  std::string value;
  std::remove(kAgentFile);
  // Opening a pipe that has no writer would normally block, so the kind of file has to be checked
  // without waiting on it.
  ASSERT_EQ(mkfifo(kAgentFile, 0600), 0);
  EXPECT_EQ(CoreGetStringValueFromPropertiesFile("a", value), -1);
  EXPECT_EQ(CoreSetStringIntoPropertiesFile("a=1", ""), -1);
  std::remove(kAgentFile);
  const std::string large = "a=0\n" + std::string(1 << 20, '#');
  WriteText(kAgentFile, large);
  EXPECT_EQ(CoreGetStringValueFromPropertiesFile("a", value), -1);
  EXPECT_EQ(CoreSetStringIntoPropertiesFile("a=1", ""), -1);
  EXPECT_EQ(ReadText(kAgentFile), large);
}

TEST(AgentFile, AFailedWriteKeepsWhatWasThere) {
  StartOnLab();
  const std::string before = "a=0\nb=1\n";
  WriteText(kAgentFile, before);
  // Truncating the file before the new text is safely stored would lose both settings here.
  EXPECT_EQ(OnFullDisk([] { return CoreSetStringIntoPropertiesFile("a=12", ""); }), -1);
  EXPECT_EQ(ReadText(kAgentFile), before);
}

TEST(AgentFile, NameAnAdapterBeforeTheirSuffix) {
  StartOnLab();
  EXPECT_EQ(GetAdapterNumberFromWWPNString("x.wwpn.21:00:00:24:FF:00:01:01.name=a"), 1);
  EXPECT_EQ(GetAdapterNumberFromWWNNString("20:00:00:24:ff:00:01:01.name=a"), 1);
  // One digit is missing at the front, so the name matches no adapter, though the rest of it
  // agrees.
  EXPECT_EQ(GetAdapterNumberFromWWNNString("0:00:00:24:ff:00:01:01.name=a"), -1);
}

}  // namespace
}  // namespace kavu::test
