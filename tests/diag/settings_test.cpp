/*
 * Checks how the options of the diagnostic tests are parsed, limited, stored and turned into the
 * table that a test runs from. ParseLine takes a command line and leaves its verdict in the shared
 * command record as well as in its result; accepted values stay in shared settings, from which
 * CopyUserDiagnosticsDataToDiagTable builds a DiagTable. The KAVU_ functions reach such settings
 * as a host program would, with buffers of its own. Because the settings outlive a call, the order
 * of calls matters, and KAVU_InitializeUserDiagnosticsTable selects which defaults apply.
 */
#include <kavu/kavu.h>

#include "cli/command_line.h"
#include "diag/checks.h"
#include "diag/option_pairs.h"
#include "diag/tests/diag_table.h"
#include "diag/tests/options.h"
#include "inventory/records.h"

namespace kavu::test {
namespace {

TEST(TestSettings, RefusedLinesSayWhy) {
  // The two long data patterns fail for different reasons: the first has sixteen characters but a
  // G among them, the second has eighteen valid digits, two more than eight bytes need. The short
  // zz is reported as a bad number instead.
  const struct {
    const char* line;
    int code;
    const char* text;
  } cases[] = {
      {"-kl", 134, "Option requires additional input(s)!"},
      {"-kr 0 tc", 134, "Option requires additional input(s)!"},
      {"-fcp all", 130, "Please specify the HBA instance or WWPN number!"},
      {"-kl 0 tc 10 ti 20", 48,
       "Diagnostics Test Increment value (20) must be less than Test Count value (10)!"},
      {"-ctp 0 tc 5 ti 0", 0,
       "Diagnostics Test Increment value (0) must be less than Test Count value (5)!"},
      {"-kl 0 xx 1", 48, "Invalid diagnostics option (flag)!"},
      {"-ftr 0 dp 55", 48, "Invalid diagnostics option (flag)!"},
      {"-kr 0 ds 256", 48, "Invalid diagnostics option (value)!"},
      {"-kl 0 ds 524288", 48, "Invalid diagnostics option (value)!"},
      {"-kr 0 dp 0123456789abcdeG", 3, "Unrecognized data pattern!"},
      {"-kr 0 dp 001122334455667788", 3, "Unrecognized data pattern!"},
      {"-kr 0 dp zz", 4, "Invalid hexadecimal number (zz)!"},
      {"-kr 0 -ex 50", 130, "Invalid World Wide Port Name!"},
      {"-kr 0 -fcid 010200", 2, ""},
      {"-fcep 0 -c 1001 -l 8", 137, "Unsupported command line option!"},
      {"-lcb 0", 134, "Option requires additional input(s)!"},
      {"-lcb 0 -FQ 61", 137, "Invalid/unsupported input!"},
      {"-lcb 0 -BC 3", 137, "Invalid/unsupported input!"},
      {"-lcb 0 -XX 1", 137, "Invalid/unsupported option!"},
      {"-dport 0 --run", 137, "Unsupported command line option!"},
      {"-rdp all --info", 135, "Unsupported command line option '--info'!"},
  };
  for (const auto& [line, code, text] : cases) {
    EXPECT_EQ(ParseLine(line).result, code) << line;
    // The flag is checked apart from the code because the -ctp line is refused with code 0. A
    // caller that looked at the code alone would take it for accepted.
    EXPECT_TRUE(command.bParseErr) << line;
    EXPECT_EQ(command.g_statusMsg, text) << line;
  }
  // An increment equal to the count is accepted, both as 5 of 5 and as 0 of 0.
  for (const char* line : {"-kl all tc 5 ti 5", "-kl 0 ds 99999999999 lt 5", "-fcp 0 tc 0 ti 0"}) {
    EXPECT_EQ(ParseLine(line).result, 0) << line;
    EXPECT_FALSE(command.bParseErr) << line;
  }
}

TEST(TestSettings, PatternsBecomeTheirKind) {
  constexpr TestPattern kCustom = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const struct {
    std::string word;
    PatternKind kind;
    TestPattern bytes;
  } cases[] = {
      {"cjtpat", PatternKind::kCjtpat, {}},
      {"rpat", PatternKind::kRandom, {}},
      {"5A", PatternKind::kByte, {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}},
      {"0123456789abcdef", PatternKind::kCustom, kCustom},
      {"01-23-45-67-89-AB-CD-EF", PatternKind::kCustom, kCustom},
      {"01:23:45:67:89:AB:CD:EF", PatternKind::kCustom, kCustom},
      {"0123", PatternKind::kCustom, {0x01, 0x23}},
  };
  for (const auto& [word, kind, bytes] : cases) {
    // An assertion, because after a refused line the table could still be built from the word
    // before it, and the checks below would mislead.
    ASSERT_EQ(ParseLine("-kl 0 dp " + word).result, 0) << word;
    // The table can be built without a port, which is enough here as the pattern does not depend
    // on the chip.
    const DiagTable table = CopyUserDiagnosticsDataToDiagTable(nullptr, kModeLoopback);
    EXPECT_EQ(table.pattern_kind, kind) << word;
    EXPECT_EQ(table.pattern, bytes) << word;
  }
}

TEST(TestSettings, SizesFitTestAndChip) {
  // Stores the size as the host would and reads back what the table makes of it for this chip and
  // test. The setting is shared, so each call replaces the size of the call before.
  const auto size = [](const char* given, uint16_t device_id, TestMode mode) {
    DeviceRecord port;
    port.DeviceChipProperty.device_id = device_id;
    AddUserDiagnosticsData("DS", given);
    return CopyUserDiagnosticsDataToDiagTable(&port, mode).data_size;
  };
  // The chip moves the size both ways: 65535 becomes 65536 on 0x8044, and 65536 becomes 65535 on
  // 0x2532. The read/write buffer test has a much lower limit, so 4096 comes down to 128.
  EXPECT_EQ(size("65535", 0x8044, kModeLoopback), 65536U);
  EXPECT_EQ(size("65536", 0x2532, kModeLoopback), 65535U);
  EXPECT_EQ(size("4096", 0x2532, kModeReadWriteBuffer), 128U);
}

TEST(TestSettings, TheHostCanLeaveTheEchoTableAgain) {
  char value[KAVU_TEST_VALUE_SIZE];
  // Kind 6 brings up the echo table with its own option names, so --Type is unknown. Names match
  // in either case, as -P and -p show, and --Count has no text to return.
  KAVU_InitializeUserDiagnosticsTable(6);
  EXPECT_EQ(KAVU_ValidateDiagnosticsParamName("--Type"), -1);
  EXPECT_EQ(KAVU_GetUserDiagEchoPingParamValue("--Echo"), 6);
  KAVU_AddUserDiagnosticsElsEchoPingData("-P", "01-23-45-67-89-AB-CD-EF");
  EXPECT_EQ(KAVU_GetUserDiagEchoPingParamValueStr("-p", value), 19);
  EXPECT_EQ(KAVU_GetUserDiagEchoPingParamValueStr("--Count", value), -1);

  // Leaving the echo table must bring back the ordinary defaults. Kinds 0 and 9 differ in lt, 0
  // against 2, which shows that the kind is honoured on each call.
  KAVU_InitializeUserDiagnosticsTable(0);
  EXPECT_EQ(KAVU_GetUserDiagParamValue("DataSize"), 512);
  EXPECT_EQ(KAVU_GetUserDiagParamValue("lt"), 0);
  KAVU_InitializeUserDiagnosticsTable(9);
  EXPECT_EQ(KAVU_GetUserDiagParamValue("lt"), 2);
  EXPECT_EQ(KAVU_GetUserDiagParamValueStr("DP", value), 6);
  EXPECT_STREQ(value, "Random");
}

TEST(TestSettings, AHostsBufferIsNotFilledBeyondItsText) {
  // The text already in the buffer sets the room for the message: seven characters here, so only
  // "Invalid" fits.
  char held[] = "1234567";
  EXPECT_EQ(KAVU_ParseDiagnosticsParameters("xx", "1", held), 48);
  EXPECT_STREQ(held, "Invalid");
  // An empty text says nothing about the room, so the whole message is written. A buffer passed in
  // empty must therefore have the full KAVU_TEST_MESSAGE_SIZE.
  char empty[KAVU_TEST_MESSAGE_SIZE] = "";
  EXPECT_EQ(KAVU_ParseDiagnosticsParameters("-ex", "", empty), 132);
  EXPECT_STREQ(empty, "Invalid World Wide Port Name!");
  EXPECT_EQ(KAVU_ParseDataPattern(nullptr, empty), -1);
  EXPECT_EQ(KAVU_ValidateDiagnosticsParamValue(2, 1001, empty, 6), 48);
  EXPECT_STREQ(empty, "Count value must be from 0 to 10000!");
  EXPECT_EQ(KAVU_ValidateDiagnosticsParamValue(3, 0, empty, 2), 60);
}

TEST(MonitorOptions, ALogNameMustFitAndANumberKeepItsRule) {
  // SetRate carries a range and so takes numbers from 5 to 300; LogToFile has none and takes text.
  // The 602 in the next statement is the code for a number outside its range.
  static constexpr OptionRule kRules[] = {{"SetRate", "SR", 5, 300}, {"LogToFile", "LF"}};
  const OptionRules options = {kRules, 602};
  std::string message;
  EXPECT_EQ(ParseMonitorOption(options, "lf", std::string(319, 'x'), message), 0);
  EXPECT_EQ(ParseMonitorOption(options, "SR", "300", message), 0);
  // Checked before the first refusal, since the refusals below set this shared flag.
  EXPECT_FALSE(command.bParseErr);
  // One character more than the 319 accepted above. A text that does not fit and a word where a
  // number belongs both give 52, while 4, a number below the range, gives the 602 of the rules.
  EXPECT_EQ(ParseMonitorOption(options, "lf", std::string(320, 'x'), message), 52);
  EXPECT_EQ(ParseMonitorOption(options, "SR", "soon", message), 52);
  EXPECT_EQ(ParseMonitorOption(options, "SR", "4", message), 602);
  EXPECT_EQ(message, "Invalid/unsupported input!");
  EXPECT_TRUE(command.bParseErr);
}

}  // namespace
}  // namespace kavu::test
