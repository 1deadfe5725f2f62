#include "vport/edif/words.h"

#include <span>

#include "vport/edif/syntax.h"

namespace kavu {
namespace {

struct WordRow {
  const char* word;
  const char* name;
};

constexpr char kMutexCheckerKey[] = "activate_mutex_checker";

constexpr WordRow kSections[] = {
    {"auth", kAuthElsName},
    {"remotes", kRemotesSection},
    {"rekey", kRekeySection},
    {"shared_secret", kSecretSection},
    {"encryption", kAlgorithmSection},
};

constexpr WordRow kGroups[] = {
    {"auth", kAuthElsName},          {"remotes", kRemotePrefix},        {"rekey", kFirstRekeyGroup},
    {"sharedsecret", kSecretPrefix}, {"encryption", kAlgorithmSection},
};

constexpr WordRow kGroupsOfMembers[] = {
    {kLoadKey, kAuthElsName},
    {kVmwareKey, kAuthElsName},
    {kMutexCheckerKey, kAuthElsName},
    {"send_thread_count", kAuthElsName},
    {"-wwpn", kRemotePrefix},
    {kSeparatorKey, kRemotePrefix},
    {kKeySizeKey, kFirstRekeyGroup},
    {kJitterKey, kFirstRekeyGroup},
    {kReauthTimeKey, kFirstRekeyGroup},
    {kRekeyTimeKey, kFirstRekeyGroup},
    {"second_keytime", kFirstRekeyGroup},
    {kDirectChildKey, kFirstRekeyGroup},
    {kDisableEncryptionKey, kFirstRekeyGroup},
    {kSecretKey, kFirstSecretGroup},
    {kEspProposalKey, kAlgorithmSection},
    {kIkeProposalKey, kAlgorithmSection},
};

// The forms of an option that GetGroupMemberName knows.
enum class Listed { kNever, kWithDash, kAlways };

struct OptionRow {
  const char* word;
  const char* key;
  Listed listed = Listed::kNever;
};

constexpr OptionRow kOptions[] = {
    {"-load", kLoadKey, Listed::kAlways},
    {"-vmware", kVmwareKey, Listed::kAlways},
    {"-lchkr", kMutexCheckerKey},
    {"-separator", kSeparatorKey, Listed::kAlways},
    {"-wwpn", kWwpnKey, Listed::kAlways},
    {"-keysize", kKeySizeKey},
    {"-reauthtime", kReauthTimeKey, Listed::kWithDash},
    {"-rekeytime", kRekeyTimeKey, Listed::kWithDash},
    {"-secretkey", kSecretKey, Listed::kWithDash},
    {"-reauth_retry_time", kRetryTimeKey},
    {"-jittertime", kJitterKey, Listed::kWithDash},
    {"-ikeauth", kDirectChildKey, Listed::kWithDash},
    {"-esp", kEspProposalKey, Listed::kWithDash},
    {"-ike", kIkeProposalKey, Listed::kWithDash},
    {"-gmac", kDisableEncryptionKey},
};

struct LastResults {
  std::string section, group, key, member, group_of_member, value;
};
LastResults last;

// Whether `word` is `form`, or that with a slash in place of its dashes.
bool IsFormOf(std::string_view word, std::string_view form) {
  return SameWord(word, form) ||
         (word.starts_with('/') &&
          SameWord(word.substr(1), form.substr(form.find_first_not_of('-'))));
}

const OptionRow* FindOption(std::string_view word) {
  for (const OptionRow& row : kOptions) {
    if (IsFormOf(word, row.word)) return &row;
  }
  return nullptr;
}

std::string_view Translate(std::span<const WordRow> rows, std::string_view word) {
  for (const WordRow& row : rows) {
    if (SameWord(word, row.word)) return row.name;
  }
  return word;
}

std::string Map(std::string& memory, std::span<const WordRow> rows, EDifWord word) {
  if (word) memory = Translate(rows, *word);
  return memory;
}

bool SpeaksOfSecret(std::string_view word) {
  return KeyOfOption(word) == kSecretKey ||
         Contains(strtolower(Translate(kGroups, word)), kSecretKey);
}

}  // namespace

std::optional<EDifAction> FindEDifAction(std::string_view word) {
  if (IsFormOf(word, "--list")) return EDifAction::kList;
  if (IsFormOf(word, "--add")) return EDifAction::kAdd;
  if (IsFormOf(word, "--del")) return EDifAction::kDelete;
  if (IsFormOf(word, "--set")) return EDifAction::kSet;
  return std::nullopt;
}

EDifAction GetEDifCmdOption(EDifWord word) {
  return FindEDifAction(word.value_or("")).value_or(EDifAction::kList);
}

std::string GetGroupName(EDifWord word) { return Map(last.section, kSections, word); }

std::string GetSubGroupName(EDifWord word) { return Map(last.group, kGroups, word); }

std::string GetKeyName(EDifWord word) {
  if (word) last.key = KeyOfOption(*word).value_or(*word);
  return last.key;
}

std::string GetGroupMemberName(EDifWord word) {
  if (!word) return last.member;
  const OptionRow* const row = FindOption(*word);
  const Listed needed = word->starts_with('/') ? Listed::kAlways : Listed::kWithDash;
  return last.member = row && row->listed >= needed ? row->key : *word;
}

std::string GetGroupNameFromMember(EDifWord member) {
  return Map(last.group_of_member, kGroupsOfMembers, member);
}

std::string GetKeyValue(EDifWord text) { return Map(last.value, {}, text); }

std::optional<std::string_view> KeyOfOption(std::string_view word) {
  const OptionRow* const row = FindOption(word);
  if (!row) return std::nullopt;
  return row->key;
}

std::optional<EDifKind> KindOfRequestGroup(std::string_view group) {
  if (CoreIsAuthElsGroupStr(group)) return EDifKind::kAuthEls;
  if (CoreIsRemoteMemberGroupStr(group)) return EDifKind::kRemote;
  if (CoreIsRekeyMemberGroupStr(group)) return EDifKind::kRekey;
  if (CoreIsSharedSecretGroupStr(group)) return EDifKind::kSecret;
  if (CoreIsAlgorithmConfigGroupStr(group)) return EDifKind::kAlgorithm;
  return std::nullopt;
}

bool CheckRemoteHostName(std::string_view name) { return SameWord(name, kRemotePrefix); }

std::string ShownValue(std::string_view section, std::string_view word, std::string_view value) {
  return std::string(SpeaksOfSecret(section) || SpeaksOfSecret(word) ? kSecretMask : value);
}

}  // namespace kavu
