/*
 * Sorts characters, words and names by small tests that keep no state and can be called in any
 * order. Names of sections and members are compared as whole words through SameWord, while
 * numbered groups are known by a prefix found anywhere in the name. The tests built on AllOf
 * accept an empty text, so a caller that needs a number should ask ExactInteger.
 */
#include "vport/edif/syntax.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "frame/numbers.h"

namespace kavu {
namespace {

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> words) {
  return std::ranges::any_of(words, [&](std::string_view word) { return SameWord(name, word); });
}

}  // namespace

// The braces make a view of exactly one character, since `c` has no terminator behind it.
bool CoreIsDelimiterChar(char c) { return Contains(" =()[]{};'", {&c, 1}); }

// "!" is a comment character as well, so a caller that uses both tests decides by their order.
bool CoreIsOperatorChar(char c) { return Contains("+-*/><^!%", {&c, 1}); }

bool CoreIsDaemonName(std::string_view word) { return word.find_first_of(".,:\"#") == word.npos; }

bool CoreIsEmptyStr(std::string_view text) { return AllOf(text, IsSpace); }

// Signs are not accepted, so "-5" fails, but "1 2" passes.
bool CoreIsIntegerStr(std::string_view text) {
  return AllOf(text, [](char c) { return IsDigit(c) || IsSpace(c); });
}

bool CoreIsHexaDecimalStr(std::string_view text) {
  return AllOf(text, [](char c) { return IsHexDigit(c) || IsSpace(c); });
}

bool CoreIsCommentStr(std::string_view text) {
  return std::ranges::any_of(text, CoreIsCommentChar);
}

// A `last` beyond the end only shortens the result: 2 to 4 of "abcdef" is "cde", 2 to 9 is "cdef".
std::string CoreGetSubString(std::string_view text, size_t first, size_t last) {
  if (first > last || first >= text.size()) return {};
  return std::string(text.substr(first, last - first + 1));
}

// Only the first underscore counts: "remote_12" gives 12, but "shared_secret_1" gives -1, as
// "secret_1" does not start with a digit. The number is cut to 16 bits, so "remote_70000" gives
// 4464.
int CoreGetRemoteNameID(std::string_view name) {
  const size_t underscore = name.find('_');
  const std::string_view rest = underscore == name.npos ? "" : name.substr(underscore + 1);
  if (rest.empty() || !IsDigit(rest.front())) return -1;
  return static_cast<int16_t>(LeadingInteger(rest));
}

std::optional<std::string> CoreGetRemotePortWWN(std::string_view text) {
  const size_t equals = text.rfind('=');
  if (equals == text.npos || equals + 1 == text.size()) return std::nullopt;
  return std::string(text.substr(equals + 1));
}

// Writing the number back must reproduce the text, which rules out "007", " 7", an empty text and
// numbers too large for an int.
std::optional<int> ExactInteger(std::string_view text) {
  const int number = LeadingInteger(text);
  if (!CoreIsIntegerStr(text) || std::to_string(number) != text) return std::nullopt;
  return number;
}

bool CoreIsAuthElsGroupStr(std::string_view name) { return SameWord(name, kAuthElsName); }

bool CoreIsDisabledRemotesGroupStr(std::string_view name) {
  return SameWord(name, kRemotesSection);
}

bool CoreIsRemoteMemberGroupStr(std::string_view name) { return Contains(name, kRemotePrefix); }

bool CoreIsRekeyConfigGroupStr(std::string_view name) { return SameWord(name, kRekeySection); }

// Both excluded members contain "rekey_" themselves and would otherwise pass for groups. "rekey_1"
// and "rekey_config" pass.
bool CoreIsRekeyMemberGroupStr(std::string_view name) {
  return Contains(name, "rekey_") && !IsOneOf(name, {kRekeyTimeKey, kJitterKey});
}

bool CoreIsSharedSecretConfigGroupStr(std::string_view name) {
  return SameWord(name, kSecretSection);
}

// The prefix ends in an underscore, so the member "shared_secret" does not pass for a group.
bool CoreIsSharedSecretGroupStr(std::string_view name) { return Contains(name, kSecretPrefix); }

bool CoreIsAlgorithmConfigGroupStr(std::string_view name) {
  return SameWord(name, kAlgorithmSection);
}

bool CoreIsAuthElsMemberGroupStr(std::string_view name) {
  return IsOneOf(name, {kLoadKey, kVmwareKey});
}

bool CoreIsDisabledRemoteGroupMemberStr(std::string_view name) {
  return IsOneOf(name, {kWwpnKey, kSeparatorKey});
}

bool CoreIsRekeyConfigGroupMemberStr(std::string_view name) {
  return IsOneOf(name, {kReauthTimeKey, kRekeyTimeKey, kDisableEncryptionKey, kJitterKey,
                        kDirectChildKey, kOverrideKey});
}

bool CoreIsSharedSecretGroupMemberStr(std::string_view name) { return SameWord(name, kSecretKey); }

bool CoreIsAlgorithmConfigGroupMemberStr(std::string_view name) {
  return CoreIsAlgorithmConfigGroupMemberEspStr(name) ||
         CoreIsAlgorithmConfigGroupMemberIkeStr(name);
}

bool CoreIsAlgorithmConfigGroupMemberEspStr(std::string_view name) {
  return SameWord(name, kEspProposalKey);
}

bool CoreIsAlgorithmConfigGroupMemberIkeStr(std::string_view name) {
  return SameWord(name, kIkeProposalKey);
}

}  // namespace kavu
