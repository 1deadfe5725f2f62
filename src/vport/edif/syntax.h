// The characters, words and names of auth-els.conf.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "frame/text.h"

namespace kavu {

// Sections, and the groups within them.
inline constexpr char kAuthElsName[] = "auth-els";
inline constexpr char kRemotesSection[] = "disabled_remotes";
inline constexpr char kRekeySection[] = "rekey_config";
inline constexpr char kSecretSection[] = "shared_secret_config";
inline constexpr char kAlgorithmSection[] = "algorithm_config";
inline constexpr char kRemotePrefix[] = "remote_";
inline constexpr char kSecretPrefix[] = "shared_secret_";
inline constexpr char kFirstRekeyGroup[] = "rekey_1";
inline constexpr char kFirstSecretGroup[] = "shared_secret_1";

// Members.
inline constexpr char kLoadKey[] = "load";
inline constexpr char kVmwareKey[] = "vmware";
inline constexpr char kWwpnKey[] = "wwpn";
inline constexpr char kSeparatorKey[] = "wwpn_separator";
inline constexpr char kReauthTimeKey[] = "reauth_time";
inline constexpr char kRekeyTimeKey[] = "rekey_time";
inline constexpr char kJitterKey[] = "reauth_rekey_jitter";
inline constexpr char kDirectChildKey[] = "ike_auth_direct_child";
inline constexpr char kDisableEncryptionKey[] = "disable_encryption";
inline constexpr char kOverrideKey[] = "override_lower_limits";
inline constexpr char kKeySizeKey[] = "key_size";
inline constexpr char kRetryTimeKey[] = "reauth_retry_time";
inline constexpr char kSecretKey[] = "shared_secret";
inline constexpr char kEspProposalKey[] = "esp_proposal";
inline constexpr char kIkeProposalKey[] = "ike_proposal";

// What is shown and traced in place of a secret.
inline constexpr char kSecretMask[] = "*****";

// Classes of characters.
constexpr bool CoreIsCommentChar(char c) { return c == '#' || c == '!'; }
constexpr bool CoreIsLeftBraceChar(char c) { return c == '{'; }
constexpr bool CoreIsRightBraceChar(char c) { return c == '}'; }
constexpr bool CoreIsAssignmentChar(char c) { return c == '='; }
bool CoreIsDelimiterChar(char c);
bool CoreIsOperatorChar(char c);

// Nothing but white space; that and decimal digits; that and hex digits. True of an empty text.
bool CoreIsEmptyStr(std::string_view text);
bool CoreIsIntegerStr(std::string_view text);
bool CoreIsHexaDecimalStr(std::string_view text);
// Whether a comment character stands anywhere in the text.
bool CoreIsCommentStr(std::string_view text);

// Without blanks and tabs at the start, the end, or both.
[[nodiscard]] inline std::string CoreLTrim(std::string_view text) { return LTrim(text); }
[[nodiscard]] inline std::string CoreRTrim(std::string_view text) { return RTrim(text); }
[[nodiscard]] inline std::string CoreTrim(std::string_view text) { return Trim(text); }
// The characters from `first` to `last`, both included.
std::string CoreGetSubString(std::string_view text, size_t first, size_t last);
// The number after the first underscore; -1 when there is none.
int CoreGetRemoteNameID(std::string_view name);
// What follows the last equals sign, if anything does.
std::optional<std::string> CoreGetRemotePortWWN(std::string_view text);
// The number that is written as exactly this text, if there is one.
std::optional<int> ExactInteger(std::string_view text);

// Whether the IKE daemon takes the word as the name of a key or a section: its parser splits a
// name at dots, commas, colons, quotes and remarks, and refuses the file then.
bool CoreIsDaemonName(std::string_view word);

// Names of sections and groups. The tests for groups pass the names of their sections too.
bool CoreIsAuthElsGroupStr(std::string_view name);
bool CoreIsDisabledRemotesGroupStr(std::string_view name);
bool CoreIsRemoteMemberGroupStr(std::string_view name);
bool CoreIsRekeyConfigGroupStr(std::string_view name);
bool CoreIsRekeyMemberGroupStr(std::string_view name);
bool CoreIsSharedSecretConfigGroupStr(std::string_view name);
bool CoreIsSharedSecretGroupStr(std::string_view name);
bool CoreIsAlgorithmConfigGroupStr(std::string_view name);

// Names of members, by the group that holds them.
bool CoreIsAuthElsMemberGroupStr(std::string_view name);
bool CoreIsDisabledRemoteGroupMemberStr(std::string_view name);
bool CoreIsRekeyConfigGroupMemberStr(std::string_view name);
bool CoreIsSharedSecretGroupMemberStr(std::string_view name);
bool CoreIsAlgorithmConfigGroupMemberStr(std::string_view name);
bool CoreIsAlgorithmConfigGroupMemberEspStr(std::string_view name);
bool CoreIsAlgorithmConfigGroupMemberIkeStr(std::string_view name);

}  // namespace kavu
