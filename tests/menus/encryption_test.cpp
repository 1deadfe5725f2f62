/*
 * Plays scripted answers to the menus that show and edit the encryption config file, then checks
 * the screen, the exit code, the programs started and the file itself. UseEDifFile plants the
 * sample or a changed copy of it, and edits pile up in that file until it is planted again. An
 * edit is judged by comparing the whole file with the sample after one replacement, so a change
 * anywhere else fails too. The secret prompt discards what is typed ahead, so its tests drive the
 * host at a terminal, key by key.
 */
#include "support/encryption.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/format.h"
#include "menus/encryption/editors.h"
#include "support/ike_daemon.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

// The depth of the reauth_time line in the sample. A line inserted before it takes over its
// indent, so the expected text has to indent reauth_time anew.
const std::string kIndent(12, ' ');

// Runs the menu for port 0. An empty answer is a bare Enter, and a script that ends inside the
// menus gives VUMO_QUIT.
Outcome RunEncryption(std::string_view script) {
  return RunMenuScript(KAVU_AdapterEDifConfigurationMenu, 0, script);
}

TEST(EncryptionMenu, PassesItsExitsUp) {
  UseEDifFile();
  const Outcome top = RunEncryption("1,,0");
  EXPECT_EQ(top.result, VUMO_RETURN_TO_HOST);
  EXPECT_TRUE(top.HasLine("vmware: no (RO)")) << top;
  EXPECT_THAT(MenuItems(top),
              ElementsAre("Display Config", "Auth ELS Config", "Remote Ports Config",
                          "Rekey Config", "Shared Secret Config", "Algorithm Config"));
  // 98 works at any of these depths. The 99 in "6,2,1,99,98" does not end the dialogue, since 98
  // still decides the result, and the 0 in "3,1,0,98" steps back only one menu.
  for (const char* script : {"2,98", "3,98", "4,98", "6,98", "6,2,1,99,98", "3,1,0,98"}) {
    EXPECT_EQ(RunEncryption(script).result, VUMO_RETURN_TO_MAIN_MENU) << script;
  }
}

TEST(EncryptionMenu, EditsOneMember) {
  // A row holds the answers, the text of the sample that must change, what it becomes, and a
  // message on the way. Some scripts give refused answers first: 43201 before 43200, for instance.
  // In "6,1,4,1,2,5" 4 clears aes256gcm16, 1 and 2 select the two gmac algorithms, and 5 applies
  // them.
  const struct {
    const char* script;
    std::string from, to;
    const char* says;
  } kCases[] = {
      {"2,1,0,N", "load = yes", "load = N", "Invalid config load option (0)!\n"},
      {"4,1,86399,x,90000", "86400", "90000", "Settings reauth time to 90000 secs...\n"},
      {"4,1,0", "86400", "0", "Enter new reauth time  [86400]: Setting reauth time to 0 secs"},
      {"4,2,43201,43200", "28800", "43200", "Invalid rekey time (43201 secs)!\n"},
      {"4,3,57600,", "reauth_time", "reauth_rekey_jitter = 1800\n" + kIndent + "reauth_time",
       "jitter time [60]: Invalid reauth rekey jitter time (57600 secs)\n"},
      {"4,4,yes,", "# ike_auth", "ike_auth", "direct child setting to 'true'...\n"},
      {"3,2,1,,21,2100000000000001", "# wwpn = 2100002412345678", "wwpn = 2100000000000001",
       "Config updated successful (remote_2 wwpn=2100000000000001)\n"},
      {"6,1,4,1,2,5", "aes256gcm16", "aes128gmac-aes256gmac", "aes128gmac  [x]\n"},
      {"6,2,4,2,0,1,3,0,5", "esp_", "ike_proposal = aes256-modp4096\n      esp_",
       "Diffie-Hellman Groups"},
  };
  for (const auto& [script, from, to, says] : kCases) {
    // Plants the sample afresh for each row, so that the file differs from it by that row's edit
    // alone.
    UseEDifFile();
    const Outcome run = RunEncryption(script);
    EXPECT_TRUE(run.Says(says)) << run;
    EXPECT_TRUE(run.Says("Configuration updated. System reboot not required.\n")) << script;
    EXPECT_EQ(ReadText(kEDifFile), Replaced(kEDifSample, from, to)) << script;
  }
  // One program run for each edit that was written. The refused answers inside the scripts start
  // none.
  EXPECT_EQ(ProgramRuns().size(), std::size(kCases));
}

TEST(EncryptionMenu, WritesNothingWithoutAChange) {
  UseEDifFile();
  // Reasons to write nothing: the value is the same, even when a WWPN is typed in other case; the
  // item is read-only; the WWPN belongs to another port; the user says no; or an algorithm list is
  // applied with nothing selected.
  const std::pair<const char*, const char*> kCases[] = {
      {"2,1,", "Config change not detected (load=yes)\n"},
      {"2,2", "cannot be modified.\nvmware: no\n"},
      {"4,2,", "Config change not detected (28800 secs)\n"},
      {"3,1,1,21:00:00:24:FF:7E:A1:B2", "Config change not detected (21:00:00:24:FF:7E:A1:B2)\n"},
      {"3,2,1,21:00:00:24:ff:7e:a1:b2", "Duplicate remote port wwpn (21:00:00:24:ff:7e:a1:b2)!\n"},
      {"3,3,", "Command aborted by user"},
      {"3,1,2,2", "remote port:\n\tremote_1 [21:00:00:24:ff:7e:a1:b2]\n"},
      {"6,1,4,5", "Press <Enter>"},
      // Input ends at a question.
      {"4,3", "Enter new reauth rekey jitter time"},
      {"4,4", "option [true]: "},
      {"3,1,2", "Do you want to continue?"},
  };
  for (const auto& [script, says] : kCases) {
    const Outcome run = RunEncryption(script);
    EXPECT_TRUE(run.Says(says)) << run;
    EXPECT_EQ(run.result, VUMO_QUIT);
  }
  // Item 1 is toggled, 0 leaves without Apply, and 1 opens the list again: the toggle is gone and
  // only the stored algorithm is marked.
  EXPECT_THAT(MenuItems(RunEncryption("6,1,1,0,1")),
              ElementsAre("aes128gmac  [ ]", "aes256gmac  [ ]", "aes128gcm16 [ ]",
                          "aes256gcm16 [x]", "Apply"));
  // One check covers all the scripts above, since the file was planted once and never renewed
  // between them.
  EXPECT_EQ(ReadText(kEDifFile), kEDifSample);
  EXPECT_THAT(ProgramRuns(), testing::IsEmpty());
}

// The daemon reads a plain value to the end of its line, so an edit replaces all of its words.
TEST(EncryptionMenu, ReplacesEveryWordOfAProposal) {
  // The expected value below is read with the daemon's own parser, so the test cannot go on
  // without it.
  ASSERT_TRUE(HaveIkeDaemonParser());
  // Two algorithms parted by a space and followed by a comment. The menu must mark both as
  // selected.
  UseEDifFile(Replaced(kEDifSample, "= aes256gcm16", "= aes128gcm16 aes256gcm16  # both"));
  EXPECT_THAT(MenuItems(RunEncryption("6,1,1,0,1")),
              ElementsAre("aes128gmac  [ ]", "aes256gmac  [ ]", "aes128gcm16 [x]",
                          "aes256gcm16 [x]", "Apply"));
  // 4 clears aes256gcm16 and 1 and 2 add the gmac pair, while aes128gcm16 stays. The result is
  // written in menu order and joined by dashes.
  const Outcome run = RunEncryption("6,1,4,1,2,5");
  EXPECT_TRUE(run.Says("Configuration updated. System reboot not required.\n")) << run;
  EXPECT_EQ(DaemonValue(kEDifFile, "auth-els.algorithm_config.esp_proposal"),
            "aes128gmac-aes256gmac-aes128gcm16");
  // The old words are replaced as a whole, and the comment behind them is kept.
  EXPECT_EQ(ReadText(kEDifFile),
            Replaced(kEDifSample, "= aes256gcm16", "= aes128gmac-aes256gmac-aes128gcm16  # both"));
}

// What the daemon cannot read whole, the editors leave as it is, and say why; so too what is no
// regular file.
TEST(EncryptionMenu, ChangesNoFileThatTheDaemonCannotRead) {
  const std::string esp = "      esp_proposal = aes256gcm16\n";
  const struct {
    std::string text;
    int line;
  } kCases[] = {
      {kEDifSample.substr(0, kEDifSample.size() / 2), 19},
      {Replaced(kEDifSample, "rekey_time", std::string("rekey\0time", 10)), 24},
      {Replaced(kEDifSample, esp, "      esp_proposal = \"aes256gcm16\n"), 37},
      {kEDifSample + "}\n", 38},
  };
  for (const auto& [text, line] : kCases) {
    UseEDifFile(text);
    const std::string says =
        Format("Config file %s does not parse at line %d. Command aborted!\n", kEDifFile, line);
    // Two editors and the plain display: all three must stop with the same message.
    for (const char* script : {"4,2,43200", "2,1,no", "1"}) {
      const Outcome run = RunEncryption(script);
      EXPECT_TRUE(run.Says(says)) << script << run;
    }
    EXPECT_EQ(ReadText(kEDifFile), text);
  }
  // The unary plus turns both lambdas into plain function pointers. Without it they would have
  // different types and could not share one list.
  for (const auto plant :
       {+[] { return mkfifo(kEDifFile, 0600); }, +[] { return mkdir(kEDifFile, 0700); }}) {
    // Clears what the round before left at this path, so that UseEDifFile can write there.
    std::remove(kEDifFile);
    UseEDifFile();
    // mkfifo and mkdir fail on a path that exists, so the sample has to go again before either is
    // called.
    std::remove(kEDifFile);
    ASSERT_EQ(plant(), 0);
    StartMenus();
    const std::string says =
        Format("Config file %s is not a regular file. Command aborted!\n", kEDifFile);
    for (const char* script : {"4,2,43200", "1"}) {
      EXPECT_TRUE(RunEncryption(script).Says(says)) << RunEncryption(script);
    }
  }
  EXPECT_THAT(ProgramRuns(), testing::IsEmpty());
}

// Whatever the file holds, its names and values reach the terminal with each control byte as "?".
TEST(EncryptionMenu, ShowsNoControlByteOfTheFile) {
  // Plants an Escape in two values and in the name of a remote port, and a bell after the first,
  // so that both the display and the editors have to print them.
  UseEDifFile(Replaced(Replaced(Replaced(kEDifSample, "vmware = no", "vmware = \x1b[2J\a"),
                                "load = yes", "load = y\x1b[8m"),
                       "remote_1", "remote_\x1b[1"));
  for (const char* script : {"1,,0", "2,1,,,0", "2,2,,0", "3"}) {
    const Outcome run = RunEncryption(script);
    // Searches everything the dialogue printed, prompts and menu items included, for either byte.
    EXPECT_EQ(run.out.find_first_of("\x1b\a"), run.out.npos) << script << run;
  }
  // Escape and bell each become one question mark, and the printable characters between them stay
  // as they were.
  EXPECT_TRUE(RunEncryption("2,2,,0").HasLine("vmware: ?[2J?")) << RunEncryption("2,2,,0");
  EXPECT_TRUE(RunEncryption("2,1,,,0").Says("Enter config load option [y?[8m]: "));
  EXPECT_THAT(MenuItems(RunEncryption("3")),
              ElementsAre("remote_?[1 [21:00:00:24:ff:7e:a1:b2]", "remote_2 [2100002412345678] *",
                          "New Remote Port"));
}

// A file that sets a key twice is shown with the value that the daemon holds, and changed by none
// of the editors.
TEST(EncryptionMenu, ShowsButChangesNoFileThatSetsAKeyTwice) {
  // The added line is the sixth of the file and repeats the key of the fifth with another value,
  // so a reader that kept the first would show no instead of 1.
  const std::string text =
      Replaced(kEDifSample, "   vmware = no\n", "   vmware = no\n   vmware = 1\n");
  UseEDifFile(text);
  const Outcome shown = RunEncryption("1,,0");
  EXPECT_TRUE(shown.HasLine("vmware: 1")) << shown;
  EXPECT_FALSE(shown.Says("vmware: no")) << shown;
  EXPECT_TRUE(RunEncryption("2,2,,0").HasLine("vmware: 1"));
  const std::string says =
      Format("Config file %s sets a key again at line 6. Command aborted!\n", kEDifFile);
  // None of these edits touches vmware, the doubled key, and yet each is refused.
  for (const char* script : {"2,1,no", "4,2,43200", "6,1,1,5"}) {
    const Outcome run = RunEncryption(script);
    EXPECT_TRUE(run.Says(says)) << script << run;
  }
  EXPECT_EQ(ReadText(kEDifFile), text);
}

TEST(EncryptionMenu, GivesUpWhenNoJitterCanFit) {
  // With a reauth time of 0 even 1800 is refused, which the sample's 86400 allows. The editor then
  // goes straight to the pause instead of asking again, so the next answers are the Enter and two
  // steps back.
  UseEDifFile(Replaced(kEDifSample, "86400", "0"));
  const Outcome run = RunEncryption("4,3,1800,,0,0");
  EXPECT_TRUE(run.Says("Invalid reauth rekey jitter time (1800 secs)\n\n\tPress")) << run;
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
}

TEST(EncryptionMenu, AddsAndDeletesRemotePorts) {
  UseEDifFile();
  // New port: 21 is refused, the full WWPN is taken. Then the first port, Delete, Yes, and 0,3 to
  // leave the list and open it again. The ports that stay keep their names, so remote_2 comes
  // first.
  EXPECT_THAT(MenuItems(RunEncryption("3,3,21,2100000000000001,,1,2,1,0,3")),
              ElementsAre("remote_2 [2100002412345678] *", "remote_3 [2100000000000001]",
                          "New Remote Port"));
}

TEST(EncryptionMenu, ListsTheRemotePortsAsEachChangeLeftThem) {
  UseEDifFile();
  // New Remote Port, its WWPN, the pause; then the list again.
  EXPECT_THAT(MenuItems(RunEncryption("3,3,2100000000000001,")),
              ElementsAre("remote_1 [21:00:00:24:ff:7e:a1:b2]", "remote_2 [2100002412345678] *",
                          "remote_3 [2100000000000001]", "New Remote Port"));
  // The first port, Delete, Yes; then the list again.
  EXPECT_THAT(MenuItems(RunEncryption("3,1,2,1")),
              ElementsAre("remote_2 [2100002412345678] *", "remote_3 [2100000000000001]",
                          "New Remote Port"));
}

TEST(EncryptionMenu, SetsTheKeySizeAndAsksForARestart) {
  UseEDifFile();
  // Without this program the menu asks for a reboot; in the tests above, where the edit started a
  // program, it says that none is required.
  std::remove("/usr/sbin/swanctl");
  // 192 is refused and the question comes again, so that 128 is the answer that counts.
  const Outcome run = RunMenuScript(EDifConfigKeySizeRekeyGroupMenu, "192,128");
  EXPECT_TRUE(run.Says("Error: Key size must be 128 or 256!\n")) << run;
  EXPECT_TRUE(run.Says("Configuration updated.\nPlease reboot the system"));
  EXPECT_EQ(ReadText(kEDifFile), Replaced(kEDifSample, "= 256", "= 128"));
}

TEST(EncryptionMenu, CopesWithoutTheFile) {
  // Nothing has been planted yet, so the editors find no file and no parameters. Each one says so
  // and goes back to its menu.
  const Outcome unset = RunEncryption("1,,2,1,,0,4,2");
  for (const char* text : {"Quillane config file not found!", "Load parameter not found",
                           "Rekey time parameter not found, command aborted!"}) {
    EXPECT_TRUE(unset.Says(text)) << unset;
  }
  UseEDifFile();
  // Here the file is present while the library is initialised and is removed only afterwards,
  // which leads to a different message from the first run.
  Capture([] { return KAVU_Initialize(nullptr); });
  std::remove(kEDifFile);
  const Outcome gone = RunEncryption("5,,3");
  EXPECT_TRUE(gone.Says("Unable to read config file. Command aborted!\n")) << gone;
  EXPECT_THAT(MenuItems(gone), ElementsAre("New Remote Port"));
  // Looking at the secret and at the ports must not create the file.
  EXPECT_FALSE(Exists(kEDifFile));
}

// The number under which the host offers the menu.
std::string HostItem() {
  const std::string screen = RunHost("", Typed("1")).out;
  // Takes the text from the line break before the item. stoi skips that break and any blanks, and
  // stops at the first character that is no digit, so "\n 7: FC Encryption" would give 7.
  const size_t line = screen.rfind('\n', screen.find("FC Encryption"));
  return std::to_string(std::stoi(screen.substr(line)));
}

// The host at its encryption menu, at a terminal. Each key is typed once the prompt has shown what
// it did with the last, since the secret prompt discards what was typed ahead.
class SecretPrompt {
 public:
  // Walks the host from its first menu to the encryption menu. The host is kept by reference and
  // must outlive this object.
  SecretPrompt(Terminal& host, const std::string& item) : host_(host) {
    Answer("Please Enter Selection: ", "1\n");
    Answer("Please Enter Selection: ", item + "\n");
  }

  void Answer(const char* question, const std::string& keys) {
    // ASSERT needs a function that returns void, and it leaves only that function: after a failure
    // here the caller still goes on.
    ASSERT_TRUE(host_.Await(question)) << question;
    host_.Type(keys);
  }

  // Keys, each with what the prompt shows for it.
  using Keys = std::vector<std::pair<std::string, std::string>>;

  // Each character of `secret`, shown as a star, and the Enter that ends it.
  static Keys Typing(std::string_view secret) {
    // For "qz" this gives q and z, each shown as a star, and then Enter, shown as a line break.
    Keys keys;
    for (const char key : secret) keys.emplace_back(std::string(1, key), "*");
    keys.emplace_back("\n", "\n");
    return keys;
  }

  // Types `keys` at the secret prompt, which shows the stored secret as `mask`.
  void Enter(const Keys& keys, const char* reply, const char* mask = "]: ") {
    // 5 is the shared secret item. The default mask "]: " is only the end of the prompt, so it
    // fits a stored secret of any length.
    Answer("Please Enter Selection: ", "5\n");
    ASSERT_TRUE(host_.Await(mask)) << mask;
    for (const auto& [key, shown] : keys) {
      host_.Type(key);
      // Waiting for the echo before the next key keeps the host from discarding keys typed too
      // early.
      ASSERT_TRUE(host_.Await(shown)) << shown;
    }
    ASSERT_TRUE(host_.Await(reply)) << reply;
    Answer("Press <Enter>", "\n");
  }

 private:
  Terminal& host_;
};

TEST(EncryptionMenu, TakesTheSecretAsItWasTyped) {
  WriteText(kEDifFile, kEDifSample);
  SetSetting("node.agent.edif.config.path", kEDifDirectory);
  const std::string item = HostItem();
  Terminal host("");
  SecretPrompt prompt(host, item);
  // Ctrl-C leaves the prompt, and adds no secret where there was none.
  prompt.Enter({{"z", "*"}, {"\x03", "\n"}}, "Config change not detected.");
  EXPECT_EQ(ReadText(kEDifFile), kEDifSample);
  // Delete, as a terminal's erase key sends it, and Backspace take back the last character.
  prompt.Enter({{"a", "*"}, {"b", "*"}, {"c", "*"}, {"\x7f", "\b \b"}, {"d", "*"}, {"\n", "\n"}},
               "reboot not required");
  // a, b, c, erase, d leaves abd. The prompt answers the erase with "\b \b", which steps back over
  // the star, blanks it and steps back again.
  EXPECT_EQ(ReadText(kEDifFile), SampleWithSecret("abd"));
  prompt.Enter({{"x", "*"}, {"\b", "\b \b"}, {"y", "*"}, {"\n", "\n"}}, "reboot not required");
  EXPECT_EQ(ReadText(kEDifFile), SampleWithSecret("y"));
  // Escape leaves it too, and the secret as it was.
  prompt.Enter({{"z", "*"}, {"\x1b", "\n"}}, "Config change not detected.");
  EXPECT_EQ(ReadText(kEDifFile), SampleWithSecret("y"));
  prompt.Answer("Please Enter Selection: ", "99\n");
  EXPECT_EQ(host.Finish().result, 0);
}

TEST(EncryptionMenu, TakesTheSecretUnseenAtATerminal) {
  WriteText(kEDifFile, kEDifSample);
  SetSetting("node.agent.edif.config.path", kEDifDirectory);
  const std::string item = HostItem();
  Terminal host("");
  SecretPrompt prompt(host, item);
  // Ten stars are shown while the file holds no secret.
  prompt.Enter(SecretPrompt::Typing("qz #1"), "reboot not required", "[**********]: ");
  // The space and the # make the quotes necessary, since a # otherwise starts a comment in this
  // file. The plain qz2 below is stored without them.
  EXPECT_EQ(ReadText(kEDifFile), SampleWithSecret("\"qz #1\""));
  // Five stars, one for each character of qz #1, so the quotes in the file are not counted. A bare
  // Enter keeps the stored secret.
  prompt.Enter(SecretPrompt::Typing(""), "Config change not detected.", "[*****]: ");
  prompt.Enter(SecretPrompt::Typing("qz2"), "reboot not required", "[*****]: ");
  EXPECT_EQ(ReadText(kEDifFile), SampleWithSecret("qz2"));
  prompt.Answer("Please Enter Selection: ", "99\n");
  // Both secrets begin with qz, so one search of all the host printed shows that neither was
  // echoed.
  EXPECT_FALSE(host.Finish().Says("qz"));
}

}  // namespace
}  // namespace kavu::test
