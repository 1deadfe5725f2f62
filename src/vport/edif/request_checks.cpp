#include "vport/edif/request_checks.h"

#include "command/state.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/status.h"
#include "report/outcome.h"
#include "vport/edif/edif_status.h"
#include "vport/edif/proposals.h"
#include "vport/edif/rekey_rules.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

using enum EDifKind;

constexpr char kBadWwpnFormat[] = "Invalid wwpn (%s)!";
constexpr char kUnknownNameFormat[] = "Unknown parameter name input (%s)!";
const Outcome kRefusedSilently = {.result = kEDifRefused};

Outcome Accept(Operation operation) {
  command.g_CmdOperation = operation;
  return {};
}

Outcome InvalidInput(const std::string& word) {
  return Failure(kEDifRefused, "Invalid input (%s)!", word.c_str());
}

// Leaves the name in targetWWPortName.
Outcome CheckWwpn(const std::string& value, Operation operation, bool may_be_zero = false) {
  const auto wwpn = WWNatoi(value);
  if (!wwpn) return Failure(kEDifBadWwpn, kBadWwpnFormat, value.c_str());
  command.targetWWPortName = *wwpn;
  if (*wwpn == Wwn{} && !may_be_zero) return Failure(kEDifRefused, kBadWwpnFormat, value.c_str());
  return Accept(operation);
}

Outcome CheckWwpnOption(const std::string& value) {
  if (value.empty()) return Failure(kEDifRefused, "Invalid input, wwpn cannot be empty!");
  return CheckWwpn(value, kEDifSet, true);
}

Outcome CheckKeySize(const std::string& value) {
  const int bits = CheckNumber(value);
  if (bits == -1) return Failure(kEDifBadValue, "Unsupported key size (%s)!", value.c_str());
  if (IsValidKeySize(bits)) return Accept(kEDifSet);
  // The number is the result, unless it would read as success.
  return Failure(bits == kOk ? kEDifRefused : bits, "Key size must be 128 or 256!");
}

Outcome CheckProposal(int (*check)(std::string_view), const char* title, const std::string& value) {
  const Outcome accepted = Accept(kEDifSet);
  const int result = check(value);
  if (result == kOk) return accepted;
  if (result == kEDifBadValue) return Failure(result, "Unsupported esp key (%s)!", value.c_str());
  return Failure(result, "Invalid %s proposal (%s)!", title, value.c_str());
}

Outcome CheckEsp(const std::string& value) {
  return CheckProposal(CheckdESPAlgorithmKey, "Esp", value);
}
Outcome CheckIke(const std::string& value) {
  return CheckProposal(CheckIKEAlgorithmKey, "IKE", value);
}

bool IsAnything(std::string_view) { return true; }
bool IsNumber(std::string_view value) { return CheckNumber(value) != -1; }
bool IsYesOrNo(std::string_view value) { return SameWord(value, "yes") || SameWord(value, "no"); }
bool IsLoadValue(std::string_view value) { return IsYesOrNo(value) || CheckNumber(value) >= 1; }
bool IsTruthValue(std::string_view value) {
  return IsYesOrNo(value) || SameWord(value, "true") || SameWord(value, "false");
}
bool IsSeparator(std::string_view value) {
  return AllOf(value, [](char c) { return IsSpace(c) || c == '.' || c == '=' || c == '-'; });
}

// A value either passes a test or is refused as "<refusal> (<value>)!", or has a check of its own.
struct Setting {
  const char* key;
  EDifKind kind;
  bool (*accepts)(std::string_view value) = nullptr;
  const char* refusal = nullptr;
  int result = kEDifRefused;
  Outcome (*check)(const std::string& value) = nullptr;
};

constexpr Setting kSettings[] = {
    {kLoadKey, kAuthEls, IsLoadValue, "Unsupported config load option"},
    {.key = kWwpnKey, .kind = kRemote, .check = CheckWwpnOption},
    {kSeparatorKey, kRemote, IsSeparator, "Invalid wwpn separator"},
    {.key = kKeySizeKey, .kind = kRekey, .check = CheckKeySize},
    {kReauthTimeKey, kRekey, IsNumber, "Invalid reauth time", kEDifBadValue},
    {kRekeyTimeKey, kRekey, IsNumber, "Invalid rekey time", kEDifBadValue},
    {kRetryTimeKey, kRekey, IsNumber, "Invalid reauth retry time", kEDifBadValue},
    {kJitterKey, kRekey, IsNumber, "Invalid reauth rekey jitter input", kEDifBadValue},
    {kDisableEncryptionKey, kRekey, IsYesOrNo, "Invalid GMAC mode option"},
    {kDirectChildKey, kRekey, IsTruthValue, "Unsupported ike auth direct child option"},
    {kSecretKey, kSecret, IsAnything},
    {.key = kEspProposalKey, .kind = kAlgorithm, .check = CheckEsp},
    {.key = kIkeProposalKey, .kind = kAlgorithm, .check = CheckIke},
};

struct Request {
  std::optional<std::string> section;  // only when it is given apart
  std::string word;
  std::string value;
};

Outcome CheckSet(const Request& request) {
  const auto& [section, word, value] = request;
  // A group given apart must name a known kind; without one, any kind matches.
  std::optional<EDifKind> kind;
  if (section) kind = KindOfRequestGroup(GetSubGroupName(*section));
  const auto matches = [&](EDifKind wanted) { return !section || (kind && *kind == wanted); };
  for (const Setting& setting : kSettings) {
    if (KeyOfOption(word) != setting.key || !matches(setting.kind)) continue;
    if (setting.check) return setting.check(value);
    if (setting.accepts(value)) return Accept(kEDifSet);
    return Failure(setting.result, "%s (%s)!", setting.refusal, value.c_str());
  }
  if (section && matches(kAuthEls)) return kRefusedSilently;
  if (!section && CoreIsRemoteMemberGroupStr(word)) return CheckWwpn(value, kEDifSet);
  return Failure(kEDifRefused, "Unsupported config option (%s=%s)!", word.c_str(),
                 ShownValue(section.value_or(""), word, value).c_str());
}

Outcome CheckList(const Request& request) {
  if (request.word.empty()) return Failure(kEDifRefused, "Invalid command line input!");
  const auto kind = KindOfHeader(GetGroupName(request.word));
  if (!kind) return Failure(kEDifRefused, kUnknownNameFormat, request.word.c_str());
  if (IsNumberedGroup(*kind)) return Accept(kEDifListOne);

  const std::string key = GetKeyName(request.value);
  const char* const value = request.value.c_str();
  if (SameWord(key, "all")) return Accept(kEDifListAll);
  if (kind == kRemotes) return Failure(kEDifRefused, "Invalid command line option (%s)!", value);
  if (!KindOfMember(key)) return Failure(kEDifRefused, kUnknownNameFormat, value);
  return Accept(kEDifListOne);
}

Outcome CheckRemotePort(const Request& request, Operation operation) {
  if (request.section) {
    const std::string key = GetKeyName(request.word);
    if (!CoreIsDisabledRemoteGroupMemberStr(key)) return InvalidInput(key);
  }
  return CheckWwpn(request.value, operation);
}

Outcome CheckAdd(const Request& request) {
  const std::string group =
      request.section ? GetSubGroupName(*request.section) : GetGroupNameFromMember(request.word);
  const std::string& named = request.section ? group : request.word;
  if (CoreIsSharedSecretGroupStr(group)) return Accept(kEDifAddSecret);
  if (!CoreIsRemoteMemberGroupStr(group)) return InvalidInput(named);
  if (!CheckRemoteHostName(group)) {
    return Failure(kEDifRefused, "Invald input (%s)!", named.c_str());
  }
  return CheckRemotePort(request, kEDifAddRemote);
}

Outcome CheckDelete(const Request& request) {
  const std::string group =
      request.section ? GetSubGroupName(*request.section) : GetGroupName(request.word);
  if (!CoreIsRemoteMemberGroupStr(group)) return InvalidInput(group);
  return CheckRemotePort(request, kEDifDeleteRemote);
}

Outcome CheckRequest(std::string_view action_word, const Request& request) {
  const auto action = FindEDifAction(action_word);
  if (action == EDifAction::kList) return CheckList(request);
  if (action == EDifAction::kAdd) return CheckAdd(request);
  if (action == EDifAction::kDelete) return CheckDelete(request);
  if (action == EDifAction::kSet) return CheckSet(request);
  return kRefusedSilently;
}

int Conclude(const Outcome& outcome, std::string& message) {
  if (outcome.result != kOk) command.bParseErr = true;
  if (!outcome.message.empty()) message = outcome.message;
  return outcome.result;
}

}  // namespace

int ParseEConfigParameters(EDifWord action, EDifWord word, EDifWord value, std::string& message) {
  if (!action || !word || !value) return Conclude(kRefusedSilently, message);
  const Request request = {.word = std::string(*word), .value = std::string(*value)};
  return Conclude(CheckRequest(*action, request), message);
}

int ParseEConfigParametersEx(EDifWord action, EDifWord section, EDifWord option, EDifWord value,
                             std::string& message) {
  if (!action || !section || !option || !value) return Conclude(kRefusedSilently, message);
  const Request request = {std::string(*section), std::string(*option), std::string(*value)};
  Trace("ParseEConfigParametersEx: pCmd=%s", std::string(*action).c_str());
  Trace("ParseEConfigParametersEx: pSectionName=%s", request.section->c_str());
  Trace("ParseEConfigParametersEx: pName=%s", request.word.c_str());
  Trace("ParseEConfigParametersEx: pValue=%s", ShownValue(*section, *option, *value).c_str());
  Trace("ParseEConfigParametersEx: pKeyName=%s", GetKeyName(option).c_str());
  return Conclude(CheckRequest(*action, request), message);
}

}  // namespace kavu
