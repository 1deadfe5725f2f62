// Encryption requests: their checks, the views and the edits.
#include <gmock/gmock.h>

#include <cstdio>

#include "command/state.h"
#include "frame/console.h"
#include "frame/text.h"
#include "support/encryption.h"
#include "support/ike_daemon.h"
#include "support/xml.h"
#include "vport/edif/display.h"
#include "vport/edif/group_edits.h"
#include "vport/edif/host_config.h"
#include "vport/edif/proposals.h"
#include "vport/edif/rekey_rules.h"
#include "vport/edif/request_checks.h"
#include "vport/edif/requests.h"
#include "vport/edif/setters.h"
#include "vport/edif/views.h"

namespace kavu::test {
namespace {

constexpr char kUpdated[] = "Configuration updated. System reboot not required.\n";
constexpr char kWwpn[] = "21:00:00:24:ff:7e:a1:b2";
// The depth of a member inside a numbered group. Edits that insert a line must indent it this far,
// since the tests compare the whole file.
const std::string kIndent(12, ' ');

// "action word value", or "action section word value".
int Check(const std::string& request, std::string& message) {
  // Three words are a request without a section, otherwise there must be four. The split is at
  // blanks alone, so a value cannot hold a blank but can hold a newline.
  const auto words = SplitFields(request, ' ');
  return words.size() == 3
             ? ParseEConfigParameters(words[0], words[1], words[2], message)
             : ParseEConfigParametersEx(words[0], words[1], words[2], words[3], message);
}

// Splits as Check does and puts the request on the global parameter list, from which the
// operations take it.
int Queue(const std::string& request) {
  const auto words = SplitFields(request, ' ');
  return words.size() == 3 ? AddEConfigParametersList(words[0], words[1], words[2])
                           : AddEConfigParametersListEx(words[0], words[1], words[2], words[3]);
}

// Runs a request the whole way: Check, Queue, then the operation. Check must come first because it
// also selects the algorithms that a proposal is built from. Its result is not tested, since some
// callers pair a request with another operation. The list must be empty afterwards, or the request
// would leak into the next one.
Outcome Serve(int (*operation)(), const std::string& request) {
  const Outcome run = Capture([&] {
    std::string message;
    Check(request, message);
    EXPECT_EQ(Queue(request), 0) << request;
    return operation();
  });
  EXPECT_TRUE(GetEConfigParameterList().empty());
  return run;
}

Outcome Set(const std::string& request) { return Serve(CmdLineModifyEDifCfg, "--set " + request); }

// The rule has a fixed width for each kind of heading and does not follow the length of the name:
// 28 by default, 35 for auth-els and 37 for the shared secret.
std::string Heading(const std::string& name, size_t width = 28) {
  const std::string rule = std::string(width, '-') + "\n";
  return rule + name + "\n" + rule;
}

Outcome DisplayAll() {
  return Capture([] { return DisplayHostEDifConfiguration(LoadEDifConfig().list, true, true); });
}

TEST(EDifProposals, AreBuiltInTheTablesOrder) {
  UseEDifFile();
  // Before the file is read nothing is selected, and so there is no key to build.
  EXPECT_FALSE(BuildESPAlgorithmKey());
  EXPECT_EQ(UpdateESPProposalKeyInfo(), 0);
  // The sample sets an ESP proposal but no IKE proposal in force, and the two results differ
  // accordingly.
  EXPECT_EQ(UpdateIKEProposalKeyInfo(), 1);
  // Blanks and commas both separate names. The walk stops at the unknown "des": aes128gmac before
  // it stays selected, and aes256gmac after it is never reached.
  EXPECT_EQ(CheckdESPAlgorithmKey("AES128GMAC, des aes256gmac"), -1);
  // Holds the aes256gcm16 of the file and the aes128gmac just added, in the order of the table and
  // not in that of selection.
  EXPECT_EQ(BuildESPAlgorithmKey(), "aes128gmac-aes256gcm16");
  EXPECT_EQ(esp_proposal.CountSelected(3), 1U);
  EXPECT_FALSE(GetESPAlgorithmFlag("aes256gmac"));
  // Names are found without regard to case. With 6 as the second argument the entry at index 6 is
  // no longer found.
  EXPECT_EQ(ike_proposal.Find("PRFSHA256"), 6U);
  EXPECT_FALSE(ike_proposal.Find("prfsha256", 6));
  // The same unknown name gives -1 for ESP and 226 for IKE, so callers cannot compare both with
  // one code.
  EXPECT_EQ(SetESPAlgorithmFlag("des", true), -1);
  EXPECT_EQ(SetIKEAlgorithmFlag("des", true), 226);
}

TEST(EDifRequests, ChooseTheirOperation) {
  // Each number is the Operation value that the check leaves in the global command state. The
  // option may begin with "--" or "/", in capitals or not. For --list the word "all" after a kind
  // of group chooses 210, and a single group or member 211.
  const std::pair<const char*, int> kCases[] = {
      {"--list rekey all", 210},
      {"/list auth /load", 211},
      {"--list remote_2 x", 211},
      {"/SET /keysize 128", 212},
      {"--set rekey -gmac YES", 212},
      {"--add -wwpn 2100000000000001", 213},
      {"--del remote_2 -wwpn 2100000000000001", 214},
      {"--add sharedsecret -secretkey x", 215},
  };
  for (const auto& [request, operation] : kCases) {
    std::string message;
    EXPECT_EQ(Check(request, message), 0) << request;
    EXPECT_EQ(command.g_CmdOperation, Operation{operation}) << request;
  }
  // The flag is looked at once after the loop, because it stays set once a request has failed.
  EXPECT_FALSE(command.bParseErr);
}

TEST(EDifRequests, AreRefusedWithAReason) {
  // The result is not one fixed code. A key size of 192 comes back as 192 itself, while 0, which
  // would read as success, comes back as 225. An unknown algorithm gives -1 and a list of five
  // known ones gives -2. The last case shows that a refused secret is masked in its message.
  const std::tuple<const char*, int, const char*> kCases[] = {
      {"--move a b", 225, ""},
      {"--list remotes -wwpn", 225, "Invalid command line option (-wwpn)!"},
      {"--list rekey -keysize", 225, "Unknown parameter name input (-keysize)!"},
      {"--add remote_3 2100000000000001", 225, "Invald input (remote_3)!"},
      {"--add -wwpn 0000000000000000", 225, "Invalid wwpn (0000000000000000)!"},
      {"--add remotes -load 21", 225, "Invalid input (load)!"},
      {"--del remote_1 21", 130, "Invalid wwpn (21)!"},
      {"--set -load 0", 225, "Unsupported config load option (0)!"},
      {"--set -keysize 192", 192, "Key size must be 128 or 256!"},
      {"--set -keysize 0", 225, "Key size must be 128 or 256!"},
      {"--set -separator .:-", 225, "Invalid wwpn separator (.:-)!"},
      {"--set -rekeytime soon", -1, "Invalid rekey time (soon)!"},
      {"--set -ike des", -1, "Unsupported esp key (des)!"},
      {"--set -esp aes128gmac,aes128gmac,aes128gmac,aes128gmac,aes128gmac", -2,
       "Invalid Esp proposal (aes128gmac,aes128gmac,aes128gmac,aes128gmac,aes128gmac)!"},
      {"--set auth -vmware no", 225, ""},
      {"--set rekey /secretkey hush", 225, "Unsupported config option (/secretkey=*****)!"},
  };
  for (const auto& [request, result, text] : kCases) {
    // Without this reset the flag of the case before would satisfy the check at the end of the
    // loop.
    command.bParseErr = false;
    std::string message;
    EXPECT_EQ(Check(request, message), result) << request;
    EXPECT_EQ(message, text);
    EXPECT_TRUE(command.bParseErr) << request;
  }
  // Some faults show up only when the request is queued, as with this secret of 128 characters.
  EXPECT_EQ(Queue("--set -secretkey " + std::string(128, 's')), 225);
  // Queue alone does not read the names: Check selects them, and it was not called for this
  // request.
  EXPECT_EQ(Queue("--set -ike aes256"), 225);  // nothing is selected
  // A request refused by Queue must not stay on the list.
  EXPECT_TRUE(GetEConfigParameterList().empty());
}

TEST(EDifRequests, MapsRememberTheirLastResult) {
  // A name that the map does not know comes back as it was given, and "/ike" is not taken for
  // "-ike".
  EXPECT_EQ(GetGroupMemberName("/ike"), "/ike");
  EXPECT_EQ(GetGroupMemberName("-ike"), "ike_proposal");
  EXPECT_EQ(GetKeyName("/lchkr"), "activate_mutex_checker");
  // Without a name the last result is returned. Each map keeps its own: the GetKeyName call in
  // between does not show here.
  EXPECT_EQ(GetGroupMemberName(std::nullopt), "ike_proposal");
}

TEST(EDifDisplay, ShowsEverythingAsTextOrXml) {
  // Turns a member into one whose name cannot be an XML element and whose value needs escaping.
  // The XML below must still be well formed.
  UseEDifFile(Replaced(SampleWithSecret("hush"), "key_size = 256", "1<a = b&c"));
  const Outcome text = DisplayAll();
  EXPECT_THAT(text.out,
              testing::StartsWith(Heading("auth-els", 35) + "load: yes\nvmware: no (RO)\n"));
  // "(*)" marks what is commented out in the file, such as the sample's "# ike_auth_direct_child =
  // true". It is listed but not in force.
  EXPECT_TRUE(text.HasLine("wwpn: 2100002412345678 (*)")) << text;
  EXPECT_TRUE(text.HasLine("shared_secret: *****"));

  // The global stays on XML for the rest of the test, so the broken and the empty file below are
  // also shown in that form.
  output.bXmlOutPut = true;
  const Outcome xml = DisplayAll();
  EXPECT_EQ(XmlError(xml.out), "");
  for (const char* line :
       {"\t<auth-els>", "\t\t<vmware>no (RO)</vmware>", "\t\t<disabled_remotes>",
        "\t\t\t</remote_2>", "\t\t\t\t<wwpn>2100002412345678(*)</wwpn>",
        "\t\t\t\t<ike_auth_direct_child>true (*)</ike_auth_direct_child>",
        "\t\t\t\t</algorithm_config>", "\t\t\t\t<shared_secret>*****</shared_secret>"}) {
    EXPECT_TRUE(xml.HasLine(line)) << line << xml;
  }

  // Four groups are opened and one is closed. The display must close the other elements itself, or
  // the XML would not parse.
  WriteText(kEDifFile, "auth-els {\nrekey_config {\nrekey_1 {\nother {\n}\n");
  EXPECT_EQ(XmlError(DisplayAll().out), "");
  WriteText(kEDifFile, "");
  const Outcome empty = DisplayAll();
  // An empty file is answered as a missing one.
  EXPECT_EQ(empty.result, 227);
  EXPECT_EQ(XPath(empty.out, "//ErrorMsg"), " Quillane config file not found! ");
}

// The daemon ends a plain value at a blank, a "#" or a "}"; what follows it is kept as it stands.
TEST(EDifDisplay, ReadsAPlainValueAsTheDaemonDoes) {
  // Each case holds the line in the file, how it is shown and what an edit makes of it. Words
  // after the number count as part of the value: they are shown joined by single blanks and
  // without quotes, and the edit replaces them together. A comment survives, even one glued to the
  // number.
  const struct {
    const char* line;
    const char* shown;
    const char* edited;
  } kCases[] = {
      {"rekey_time = 30000#glued", "rekey_time: 30000", "rekey_time = 43200#glued"},
      {"rekey_time = 30000 left over", "rekey_time: 30000 left over", "rekey_time = 43200"},
      {"rekey_time = 30000  \"left\"  over # r", "rekey_time: 30000 left over",
       "rekey_time = 43200 # r"},
  };
  for (const auto& [line, shown, edited] : kCases) {
    const std::string file = Replaced(kEDifSample, "rekey_time = 28800", line);
    UseEDifFile(file);
    EXPECT_TRUE(DisplayAll().HasLine(shown)) << line;
    EXPECT_EQ(Set("-rekeytime 43200").out, kUpdated) << line;
    // The whole file is compared, so an edit that touched another line would fail here.
    EXPECT_EQ(ReadText(kEDifFile), Replaced(file, line, edited));
  }
}

TEST(EDifDisplay, AnswersListRequests) {
  // With rekey_2 renamed to rekey_4 the numbers have a gap, and "rekey all" shows rekey_1 alone.
  // Where the name is kept, as in ReachTheValueThatTheDaemonHolds, rekey_2 is listed too.
  UseEDifFile(Replaced(SampleWithSecret("hush"), "rekey_2", "rekey_4"));
  const std::string rekey = Heading("rekey_1") +
                            "reauth_time: 86400\nrekey_time: 28800\n"
                            "ike_auth_direct_child: true (*)\n";
  const auto all = DisplayEConfigAllRemoteGroups;
  const auto one = CmdLineDisplayEDifRemoteGroup;
  // The two operations are not interchangeable. "remote_1 all" gives 1 and no text from the one
  // for whole kinds, while "encryption all" works there and fails in the one for single groups. A
  // member missing from its group gives 1, with a message under the heading.
  const std::tuple<int (*)(), const char*, int, std::string> kCases[] = {
      {all, "rekey all", 0, rekey},
      {all, "remotes all", 0,
       Heading("remote_1") + "wwpn: " + kWwpn + "\n" + Heading("remote_2") +
           "wwpn: 2100002412345678 (*)\nwwpn_separator: .:-\n"},
      {all, "remote_1 all", 1, ""},
      {all, "encryption all", 0, Heading("algorithm_config") + "esp_proposal: aes256gcm16\n"},
      {one, "rekey_1 ALL", 0, rekey},
      {one, "auth -vmware", 0, Heading("auth-els") + "vmware: no (RO)\n"},
      {one, "remote_1 -separator", 1,
       Heading("remote_1") + "Parameters not found (remote_1 wwpn_separator)!\n"},
      {one, "encryption all", 1, Heading("algorithm_config") + "Parameter key name invalid!\n"},
      {one, "shared_secret_1 all", 0, Heading("shared_secret_1", 37) + "shared_secret: *****\n"},
  };
  for (const auto& [operation, request, result, text] : kCases) {
    const Outcome run = Serve(operation, std::string("--list ") + request);
    EXPECT_EQ(run.result, result) << request;
    EXPECT_EQ(run.out, text) << request;
  }
  // Comes last because the cases above need the file.
  std::remove(kEDifFile);
  EXPECT_EQ(Serve(one, "--list auth all").out,
            std::string("Error reading confile file (") + kEDifFile + ")!\n");
}

// Names and values of the file reach the terminal with each control byte as "?".
TEST(EDifDisplay, ShowsNoControlByteOfTheFile) {
  // One escape byte and one bell in a value, and an escape byte in a group name. A hex escape in
  // C++ runs on over hex digits, so the "[" that follows is what ends "\x1b" here.
  UseEDifFile(Replaced(Replaced(kEDifSample, "vmware = no", "vmware = \x1b[2J\a"), "remote_1",
                       "remote_\x1b[1"));
  const Outcome whole = DisplayAll();
  EXPECT_TRUE(whole.HasLine("vmware: ?[2J? (RO)")) << whole;
  EXPECT_TRUE(whole.HasLine("remote_?[1")) << whole;
  // The three ways to show the file are checked apart, since cleaning the output of one would not
  // prove it for the others.
  for (const Outcome& run : {whole, Serve(DisplayEConfigAllRemoteGroups, "--list remotes all"),
                             Serve(CmdLineDisplayEDifRemoteGroup, "--list auth -vmware")}) {
    EXPECT_EQ(run.out.find_first_of("\x1b\a"), run.out.npos) << run;
  }
  EXPECT_TRUE(
      Serve(CmdLineDisplayEDifRemoteGroup, "--list auth -vmware").HasLine("vmware: ?[2J? (RO)"));
  output.bXmlOutPut = true;
  const Outcome xml = DisplayAll();
  // XML 1.0 does not allow these control characters, so a byte let through would also make the
  // document unreadable.
  EXPECT_EQ(XmlError(xml.out), "");
  EXPECT_EQ(xml.out.find_first_of("\x1b\a"), xml.out.npos) << xml;
}

// A key given twice holds its last value, as the daemon reads it. An edit of a file that gives one
// twice could change the value that the daemon does not read, so none is made; a group given twice
// is one group, whose member an edit finds in either body.
TEST(EDifEdits, ReachTheValueThatTheDaemonHolds) {
  // The last check of this test asks the daemon's own parser. Without it the test fails here and
  // does not pass unproven.
  ASSERT_TRUE(HaveIkeDaemonParser());
  const std::string esp = "      esp_proposal = aes256gcm16\n";
  // The second line comes right after the first, so aes128gmac is the value that holds. Showing
  // such a file still works; only the edit is refused.
  const std::string twice = Replaced(kEDifSample, esp, esp + "      esp_proposal = aes128gmac\n");
  UseEDifFile(twice);
  EXPECT_EQ(Serve(DisplayEConfigAllRemoteGroups, "--list encryption all").out,
            Heading("algorithm_config") + "esp_proposal: aes128gmac\n");
  const Outcome whole = DisplayAll();
  EXPECT_TRUE(whole.HasLine("esp_proposal: aes128gmac")) << whole;
  EXPECT_FALSE(whole.Says("aes256gcm16")) << whole;
  const Outcome refused = Set("-esp aes256gmac");
  EXPECT_EQ(refused.result, 227);
  EXPECT_EQ(refused.out,
            "Config file /etc/swanctl/conf.d/auth-els.conf sets a key again at line 36. Command "
            "aborted!\n");
  // The refused edit must leave both lines as they were.
  EXPECT_EQ(ReadText(kEDifFile), twice);

  const std::string rekey = "            rekey_time = 28800\n";
  // Moves rekey_time out of rekey_1 into a second body of the same name, placed before rekey_2.
  // The listing below must show one rekey_1 with the members of both bodies.
  const std::string split =
      Replaced(Replaced(kEDifSample, rekey, ""), "      rekey_2\n",
               "      rekey_1\n      {\n" + rekey + "      }\n      rekey_2\n");
  UseEDifFile(split);
  EXPECT_EQ(Serve(DisplayEConfigAllRemoteGroups, "--list rekey all").out,
            Heading("rekey_1") + "reauth_time: 86400\nrekey_time: 28800\n" +
                "ike_auth_direct_child: true (*)\n" + Heading("rekey_2") +
                "reauth_rekey_jitter: 2000\n");
  EXPECT_EQ(Set("-rekeytime 43200").out, kUpdated);
  EXPECT_EQ(ReadText(kEDifFile), Replaced(split, "28800", "43200"));
  // Asks for the value by its dotted path, which proves that the daemon reads the edited line and
  // not just that the text changed.
  EXPECT_EQ(DaemonValue(kEDifFile, "auth-els.rekey_config.rekey_1.rekey_time"), "43200");
}

TEST(EDifEdits, ChangeTheirOwnMemberOnly) {
  // Each case names a request, a piece of the sample and what must stand in its place. ESP names
  // are written in table order and joined by "-", while the IKE list is written as given. A member
  // missing from the file gets a line of its own, and ike_auth_direct_child loses its comment
  // sign.
  const std::tuple<const char*, std::string, std::string> kCases[] = {
      {"-load no", "load = yes", "load = no"},
      {"-reauthtime 0", "86400  # a day", "0  # a day"},
      {"-rekeytime 43200", "28800", "43200"},
      {"-jittertime 2000", "reauth_time", "reauth_rekey_jitter = 2000\n" + kIndent + "reauth_time"},
      {"-keysize 128", "= 256", "= 128"},
      {"-ikeauth no", "# ike_auth_direct_child = true", "ike_auth_direct_child = no"},
      {"-esp aes256gmac,aes128gmac", "aes256gcm16", "aes128gmac-aes256gmac"},
      {"-ike sha256,aes256", "esp_", "ike_proposal = sha256,aes256\n      esp_"},
      {"remote_1 -wwpn 2100000000000001", kWwpn, "2100000000000001"},
  };
  for (const auto& [request, from, to] : kCases) {
    // Starts each case from the sample, so that edits do not add up and the comparison with it
    // holds.
    UseEDifFile();
    EXPECT_EQ(Set(request).out, kUpdated) << request;
    EXPECT_EQ(ReadText(kEDifFile), Replaced(kEDifSample, from, to)) << request;
  }
  // One reload for each successful edit, and no other program run.
  EXPECT_EQ(ProgramRuns(),
            std::vector<std::string>(std::size(kCases), "swanctl --reload-settings"));
}

TEST(EDifEdits, LeaveTheFileWhenTheyRefuse) {
  UseEDifFile();
  // Many of these sit just past a limit: 86399 is one below the least reauth time, and 43201 is
  // one above the 43200 accepted in ChangeTheirOwnMemberOnly. Setting the value that is already
  // there is refused as well. In the last case the newline would put a load=no line of its own
  // into the file.
  const std::pair<const char*, std::string> kCases[] = {
      {"-reauthtime 86399", "Reauth time must be greater than or equal 86400!"},
      {"-reauthtime 86400", "Config change not detected (86400 secs)"},
      {"-rekeytime 28800", "Config change not detected (28800 secs)\n"},
      {"-rekeytime 43201", "Invalid rekey time (43201 secs)!"},
      {"-jittertime 0", "Reauth rekey jitter time must be greater or equal 1800 secs!"},
      {"-jittertime 57600", "Invalid reauth rekey jitter time (57600 secs)!"},
      {"rekey_9 -reauthtime 90000", "Unable to add reauth time to config!"},
      {"rekey -reauth_retry_time 5", "Config data not available. Command aborted!"},
      {"rekey_2 -keysize 128", "Unable to update config!"},
      {"-esp aes256gcm16", "Config change not detected (esp_proposal=aes256gcm16)"},
      {"remote_2 -wwpn 2100000000000001", "Unable to update config!"},
      {"-vmware yes", "Unable to update config!"},
      {"-secretkey a\nload=no", "Unable to update config!"},
  };
  for (const auto& [request, text] : kCases) {
    const Outcome run = Set(request);
    EXPECT_EQ(run.result, 226) << request;
    // The text for 28800 carries a line end of its own, so that message is followed by an empty
    // line.
    EXPECT_EQ(run.out, text + "\n") << request;
  }
  // The file was set up once before the loop, so this comparison covers the refusals together.
  // Without a write there is nothing to reload either.
  EXPECT_EQ(ReadText(kEDifFile), kEDifSample);
  EXPECT_THAT(ProgramRuns(), testing::IsEmpty());
}

TEST(EDifEdits, TheGuardNumberLiftsOnlyTheLowerLimits) {
  // The number must match exactly: one more lifts nothing, and 10 is refused as below 28800. The
  // exact number comes last because the checks after the loop need its file, which now has a rekey
  // time of 10.
  for (const int guard : {kEDifGuardNumber + 1, kEDifGuardNumber}) {
    UseEDifFile(Replaced(kEDifSample, "key_size = 256",
                         "override_lower_limits = " + std::to_string(guard)));
    const bool lifted = guard == kEDifGuardNumber;
    EXPECT_EQ(GetEDifConfigOverrideLowerLimitOption(), lifted);
    EXPECT_EQ(Set("-rekeytime 10").result, lifted ? 0 : 226);
  }
  // Limits between two members stay in force. The accepted pairs fit a reauth time of at least
  // twice the rekey time: 20 passes against 10 and 19 does not, just as 43200 passes against 86400
  // and 43201 does not.
  EXPECT_EQ(Set("-reauthtime 19").out, "Invalid reauth time (19 secs)!\n");
  EXPECT_EQ(Set("-reauthtime 20").result, 0);
  // 9 is far below the usual least jitter of 1800 seconds, so this limit is lifted too.
  EXPECT_EQ(Set("-jittertime 9").result, 0);
}

TEST(EDifEdits, ReachTheMemberThatTheDaemonReads) {
  // Puts commented lines of the same names ahead of the real member. An edit that took the first
  // match would change a comment and leave the value in force alone.
  const std::string text =
      Replaced(Replaced(kEDifSample, "load = yes", "load = 2"), "rekey_time",
               "# reauth_retry_time=1\n" + kIndent + "# rekey_time = 0\n" + kIndent + "rekey_time");
  UseEDifFile(text);
  // The requests build on one another in one file: the retry time is first inserted as 5, then the
  // inserted line is changed to 6. A second insertion would leave two lines.
  for (const char* request : {"-load yes", "-rekeytime 30000", "rekey -reauth_retry_time 5",
                              "rekey -reauth_retry_time 6"}) {
    EXPECT_EQ(Set(request).result, 0) << request;
  }
  // The new member goes below its commented line, which stays. The plain sample has no such line,
  // and there the same request is refused in LeaveTheFileWhenTheyRefuse.
  EXPECT_EQ(ReadText(kEDifFile),
            Replaced(Replaced(Replaced(text, "load = 2", "load = yes"), "28800", "30000"), "=1\n",
                     "=1\n" + kIndent + "reauth_retry_time = 6\n"));
}

TEST(EDifEdits, TakeNothingThatIsCommentedOutAsInForce) {
  // Replaces a line that is in force with a commented one, so the file no longer sets that member.
  const auto commented = [](const char* from, const std::string& to) {
    return Replaced(kEDifSample, from, "# " + to);
  };
  const std::string guard = "override_lower_limits = " + std::to_string(kEDifGuardNumber);
  // In the first case a rekey time of 45000 would forbid 87000, which is less than twice as much,
  // but it is commented out. In the next two the requested value equals the commented one, which
  // still counts as a change and puts the line in force. In the last the guard number is commented
  // out and lifts nothing.
  const std::tuple<std::string, const char*, const char*, std::string> kCases[] = {
      {commented("rekey_time = 28800", "rekey_time = 45000"), "-reauthtime 87000", "86400",
       "87000"},
      {commented("rekey_time = 28800", "rekey_time = 40000"), "-rekeytime 40000",
       "# rekey_time = 40000", "rekey_time = 40000"},
      {kEDifSample, "-ikeauth true", "# ike_auth_direct_child", "ike_auth_direct_child"},
      {commented("key_size = 256", guard), "-rekeytime 10", "", ""},
  };
  for (const auto& [text, request, from, to] : kCases) {
    UseEDifFile(text);
    const Outcome run = Set(request);
    // The case without a text to replace is the one that must be refused, with the file unchanged.
    if (*from == '\0') {
      EXPECT_EQ(GetEDifConfigOverrideLowerLimitOption(), 0);
      EXPECT_EQ(run.out, "Rekey time must be equal 0 or greater or equal 28800 secs!\n");
      EXPECT_EQ(ReadText(kEDifFile), text);
      continue;
    }
    EXPECT_EQ(run.out, kUpdated) << request;
    EXPECT_EQ(ReadText(kEDifFile), Replaced(text, from, to)) << request;
  }
}

TEST(EDifEdits, AskForARestartWithoutSwanctl) {
  UseEDifFile();
  // Without the program the settings cannot be reloaded, so the message asks the user for a
  // restart.
  std::remove("/usr/sbin/swanctl");
  EXPECT_EQ(Set("-load no").out,
            "Configuration updated. Please reboot the system or restart strongswan service for "
            "the change to take effect.\n");
  output.bXmlOutPut = true;
  // The edit before set load to no, so yes is a change again. The XML form reports the need by the
  // result 201 and by Reboot 1, while Status stays 0.
  const Outcome run = Set("-load yes");
  EXPECT_EQ(run.result, 201);
  EXPECT_EQ(XPath(run.out, "concat(//Status, //Reboot)"), " 0  1 ");
}

TEST(EDifRemotePorts, FillTheFirstGapAndLeaveNoTrace) {
  // Each case renames a group of the sample, then gives the name that the new group must get and
  // the text that it must stand before. Remotes 1 and 2 lead to remote_3 at the end of the
  // section, 1 and 4 to remote_2 ahead of remote_4, and 2 and 7 to remote_1 in first place.
  const std::tuple<const char*, const char*, const char*, const char*> kCases[] = {
      {"remote_2", "remote_2", "remote_3", "   }\n   rekey_config"},
      {"remote_2", "remote_4", "remote_2", "      remote_4"},
      {"remote_1", "remote_7", "remote_1", "      remote_7"},
  };
  for (const auto& [from, to, added, follower] : kCases) {
    const std::string text = Replaced(kEDifSample, from, to);
    UseEDifFile(text);
    EXPECT_EQ(Serve(CmdLineAddEDifRemoteGroup, "--add -wwpn 2100000000000001").out, kUpdated);
    const std::string group = std::string("      ") + added + "\n      {\n" + kIndent +
                              "# WWPN of remote port\n" + kIndent + "wwpn = 2100000000000001\n" +
                              kIndent + "# WWPN separated by: .:-\n" + kIndent +
                              "wwpn_separator = .:-\n      }\n";
    EXPECT_EQ(ReadText(kEDifFile), Replaced(text, follower, group + follower));
    // The deletion must also take the comment lines that the addition wrote, so that the file is
    // again the same byte for byte.
    Serve(CmdLineDeleteEDifRemoteGroup, std::string("--del ") + added + " 2100000000000001");
    EXPECT_EQ(ReadText(kEDifFile), text);
  }
}

TEST(EDifRemotePorts, AreDeletedUpToTheirOwnBrace) {
  const auto remove = [](const char* group) {
    return Capture([&] { return DeleteEDifCfgRemotePort(group, kWwpn); }).out;
  };
  UseEDifFile();
  // remote_1 already holds this address in small letters. The same one in capitals is refused, so
  // a port cannot be entered twice.
  EXPECT_EQ(Capture([] { return AddEDifCfgRemotePort(strtoupper(kWwpn)); }).result, 225);
  // Name and address must belong together: an address that is in another group does not delete
  // this one. The refusals come before the deletion because they need the group to be there.
  EXPECT_EQ(remove("remote_2"), std::string("Incorrect wwpn ") + kWwpn + ". Command aborted!\n");
  EXPECT_EQ(remove("remote_3"), "Remote name remote_3 not found. Command aborted!\n");
  EXPECT_EQ(remove("remote_1"), kUpdated);
  // Exactly the lines from the group's name to its closing brace are gone, and its neighbours
  // stay.
  EXPECT_EQ(
      ReadText(kEDifFile),
      Replaced(kEDifSample,
               "      remote_1\n      {\n" + kIndent + "wwpn = " + kWwpn + "\n      }\n", ""));

  // The daemon reads no file whose braces do not pair, and the library changes none.
  const std::string open = Replaced(kEDifSample, "b2\n      }\n", "b2\n");
  UseEDifFile(open);
  EXPECT_EQ(remove("remote_1"),
            "Config file /etc/swanctl/conf.d/auth-els.conf does not parse at line 36. Command "
            "aborted!\n");
  EXPECT_EQ(ReadText(kEDifFile), open);
}

TEST(EDifSecret, GetsItsSectionOnce) {
  // "-ike" looks like an option but stands in the place of the value, so it must be stored as the
  // secret itself.
  const auto add = [] {
    return Serve(CmdLineAddEDifSharedSecretGroup, "--add shared_secret -ike");
  };
  // Here the brace that closes the whole file is missing, and the section must not be added to
  // such a file.
  UseEDifFile(Replaced(kEDifSample, "\n}\n", "\n"));
  EXPECT_EQ(add().out,
            "Config file /etc/swanctl/conf.d/auth-els.conf does not parse at line 36. Command "
            "aborted!\n");
  UseEDifFile();
  EXPECT_EQ(add().out, kUpdated);
  EXPECT_EQ(ReadText(kEDifFile), SampleWithSecret("-ike"));
  EXPECT_EQ(add().out, "Shared secret group already exist. Command aborted!\n");

  // The section is there but its member is commented out. Adding is still refused, because the
  // section exists, while setting the secret writes a new line below the commented one.
  UseEDifFile(Replaced(SampleWithSecret("old"), "shared_secret =", "#shared_secret ="));
  EXPECT_EQ(add().result, 225);
  EXPECT_EQ(Set("-secretkey new").result, 0);
  EXPECT_THAT(ReadText(kEDifFile),
              testing::HasSubstr("#shared_secret = old\n" + kIndent + "shared_secret = new\n"));
}

TEST(EDifSecret, IsInNoTrace) {
  // These settings are made before any request, so that the runs below produce the debug lines
  // searched for at the end.
  SetSetting("node.app.core.messages.disable", "0");
  SetSetting("node.app.messages.trace.enable", "1");
  // A commented secret ahead of the sample must be masked as well, since the trace also repeats
  // comment lines.
  UseEDifFile("# shared_secret = hush0\n" + kEDifSample);
  std::string said;
  // The values differ but share "hush", so one search finds a leak of any of them. The last run
  // gives a set request to a display operation, so that a secret is also traced on a path that
  // does not store it.
  for (const Outcome& run :
       {Set("-secretkey hush1"), Set("sharedsecret -secretkey hush2"), DisplayAll(),
        Serve(DisplayEConfigAllRemoteGroups, "--list shared_secret all"),
        Serve(CmdLineAddEDifSharedSecretGroup, "--add shared_secret hush3"),
        Serve(CmdLineDisplayEDifRemoteGroup, "--set -secretkey hush4")}) {
    said += run.out + run.err;
  }
  // These two lines prove that the trace was written. Without them the search for "hush" would
  // also pass on empty output.
  EXPECT_THAT(said, testing::HasSubstr("Debug: # shared_secret =*****"));
  EXPECT_THAT(said, testing::HasSubstr("PrintEConfigParametersList: svalue=*****"));
  EXPECT_FALSE(Contains(said, "hush"));
  // hush2 is the last value stored: the section exists by the time hush3 is added, and hush4 goes
  // to an operation that only displays.
  EXPECT_EQ(ReadText(kEDifFile), "# shared_secret = hush0\n" + SampleWithSecret("hush2"));
}

}  // namespace
}  // namespace kavu::test
