#include "diag/tests/options.h"

#include <algorithm>
#include <initializer_list>

#include "command/state.h"
#include "diag/diag_status.h"
#include "diag/option_pairs.h"
#include "diag/tests/echo_destinations.h"
#include "diag/tests/parameters.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/numbers.h"

namespace kavu {
namespace {

constexpr int kBadName = 130;
constexpr char kBadPortNameText[] = "Invalid World Wide Port Name!";
constexpr char kBadPortIdText[] = "Invalid Port ID!";

// The lengths of a whole custom pattern, without and with separators.
constexpr size_t kPlainPatternLength = 16;
constexpr size_t kJoinedPatternLength = 23;

// How the echo test's pairs differ from those of the other tests.
struct PairDialect {
  int (*find_row)(std::string_view name);
  const char* bad_option;
  const char* bad_value;
};
constexpr PairDialect kTestPairs = {ValidateDiagnosticsParamName,
                                    "Invalid diagnostics option (flag)!", kBadDiagnosticsValueText};
constexpr PairDialect kEchoPairs = {ValidateDiagnosticsElsEchoPingParamName, kUnsupportedOptionText,
                                    kUnsupportedInputText};

bool IsAnyOf(std::string_view word, std::initializer_list<std::string_view> forms) {
  return std::any_of(forms.begin(), forms.end(), [&](auto form) { return SameWord(word, form); });
}

TestMode SelectedMode() {
  if (command.bLoopBackTest) return kModeLoopback;
  if (command.bReadWriteBufferTest) return kModeReadWriteBuffer;
  if (command.bFCPingTest) return kModeFcPing;
  if (command.bCTPingTest) return kModeCtPing;
  if (command.bCTFTRTest) return kModeTraceRoute;
  return command.bEchoPingTest ? kModeElsEcho : kModeLoopback;
}

int TakeTargetName(std::string_view value, int accepted, std::string& message) {
  const auto name = WWNatoi(value);
  if (!name) {
    return RefusePair(value.empty() ? kBadTestTargetName : kBadName, kBadPortNameText, message);
  }
  command.targetWWPortName = *name;
  return accepted;
}

int TakeTargetPortId(std::string_view value, int accepted, std::string& message) {
  const auto id = PortIDatoi(value);
  if (!id) return RefusePair(kInvalidPortId, kBadPortIdText, message);
  command.targetPortID = *id;
  return accepted;
}

int ParsePair(const PairDialect& dialect, TestMode mode, std::string_view option,
              std::string_view value, std::string& message) {
  if (IsAnyOf(option, {"-exclude", "-ex"})) {
    return TakeTargetName(value, kPairExcludesTarget, message);
  }
  if (IsAnyOf(option, {"-wwn", "--PortName"})) {
    return TakeTargetName(value, kPairNamesTarget, message);
  }
  if (IsAnyOf(option, {"-fcid", "--FCId"})) {
    return TakeTargetPortId(value, kPairNamesTarget, message);
  }

  const int row = dialect.find_row(option);
  if (row == kUnknownSetting) return RefusePair(kBadTestOption, dialect.bad_option, message);
  if (IsAnyOf(option, {"DP", "DataPattern", "-P", "--PayloadPattern"})) {
    return ParseDataPattern(value, message);
  }
  if (!value.empty() && AllOf(value, IsDigit)) {
    const uint32_t number = std::min<uint32_t>(LeadingInteger(value), kMaxTestDataSize);
    if (ValidateDiagnosticsParamValue(row, number, message, mode) == kOk) return kOk;
  }
  return RefusePair(kBadTestOption, dialect.bad_value, message);
}

}  // namespace

int ParseDataPattern(std::string_view word, std::string& message) {
  Trace("ParseDataPattern: Pattern len = %d", static_cast<int>(word.size()));
  if (IsAnyOf(word, {"random", "RPAT", "CRPAT", "CJTPAT", "CSPAT"}) ||
      IsAnyOf(word, {"00", "55", "5A", "A5", "AA", "FF"})) {
    command.bCustomPattern = false;
    return kOk;
  }

  std::string digits(word);
  // The menus ask for colons.
  if (word.size() == kJoinedPatternLength) std::replace(digits.begin(), digits.end(), ':', '-');
  const Bytes bytes = FillDataPattern(digits).value_or(Bytes());
  if (bytes.empty() && word.size() != kPlainPatternLength && word.size() != kJoinedPatternLength) {
    return RefusePair(kPatternNotHex, Format("Invalid hexadecimal number (%s)!", digits.c_str()),
                      message);
  }
  if (bytes.empty() || bytes.size() > command.CustomizedDataPattern.size()) {
    return RefusePair(kUnrecognizedPattern, "Unrecognized data pattern!", message);
  }
  command.CustomizedDataPattern = {};
  ByteWriter(command.CustomizedDataPattern).Put(0, bytes);
  command.bCustomPattern = true;
  return kOk;
}

int ParseDiagnosticsParameters(std::string_view option, std::string_view value,
                               std::string& message) {
  return ParsePair(kTestPairs, SelectedMode(), option, value, message);
}

int ParseDiagnosticsElsEchoPingParameters(std::string_view option, std::string_view value,
                                          std::string& message) {
  return ParsePair(kEchoPairs, kModeElsEcho, option, value, message);
}

int AddDiagnosticsElsEchoPingDestination(std::string_view node_name, std::string_view port_id,
                                         uint32_t payload_size, uint32_t interval, uint32_t count) {
  std::string& message = command.g_statusMsg;
  if (node_name.empty() || port_id.empty()) return RefusePair(kBadName, kBadPortNameText, message);
  const auto name = WWNatoi(node_name);
  if (!name) return RefusePair(kBadName, "Invalid World Wide Node Name!", message);
  command.targetWWNodeName = *name;
  if (const int refusal = TakeTargetPortId(port_id, kOk, message)) return refusal;
  return AddDiagnosticsElsEchoPingDestList(*name, command.targetPortID,
                                           static_cast<uint8_t>(interval), payload_size, count);
}

}  // namespace kavu
