#include "vport/edif/kinds.h"

#include <iterator>

#include "vport/edif/syntax.h"

namespace kavu {
namespace {

using enum EDifKind;

constexpr EDifMarks kTightMarks = {"(RO)", "(*)"};
constexpr EDifMarks kMixedMarks = {"(RO)", " (*)"};

// In the order of EDifKind.
constexpr EDifKindRule kRules[] = {
    {},
    {.is_header = CoreIsAuthElsGroupStr,
     .is_member = CoreIsAuthElsMemberGroupStr,
     .after_brace = kAuthEls,
     .member_blanks = 3,
     .xml_integer = {2, kSpacedMarks},
     .xml_string = {2, kSpacedMarks}},
    {.is_header = CoreIsDisabledRemotesGroupStr,
     .after_brace = kRemotes,
     .header_blanks = 3,
     .member_blanks = 6,
     .xml_tabs = 2,
     .xml_integer = {2},
     .xml_string = {2}},
    {.is_header = CoreIsRemoteMemberGroupStr,
     .is_member = CoreIsDisabledRemoteGroupMemberStr,
     .after_brace = kRemote,
     .header_blanks = 6,
     .member_blanks = 12,
     .comments_out = true,
     .xml_tabs = 3,
     .xml_integer = {4},
     .xml_string = {4, kTightMarks}},
    {.is_header = CoreIsRekeyConfigGroupStr,
     .after_brace = kAuthEls,
     .header_blanks = 3,
     .member_blanks = 6,
     .comments_out = true,
     .xml_tabs = 2,
     .xml_integer = {2},
     .xml_string = {2}},
    {.is_header = CoreIsRekeyMemberGroupStr,
     .is_member = CoreIsRekeyConfigGroupMemberStr,
     .after_brace = kRekeys,
     .header_blanks = 6,
     .member_blanks = 12,
     .comments_out = true,
     .xml_tabs = 3,
     .xml_integer = {4, kSpacedMarks},
     .xml_string = {4, kMixedMarks}},
    {.is_header = CoreIsSharedSecretConfigGroupStr,
     .after_brace = kAuthEls,
     .header_blanks = 3,
     .member_blanks = 6,
     .xml_tabs = 2,
     .xml_integer = {3},
     .xml_string = {3}},
    {.is_header = CoreIsSharedSecretGroupStr,
     .is_member = CoreIsSharedSecretGroupMemberStr,
     .after_brace = kSecrets,
     .header_blanks = 6,
     .member_blanks = 12,
     .comments_out = true,
     .xml_tabs = 4,
     .xml_integer = {5},
     .xml_string = {4}},
    {.is_header = CoreIsAlgorithmConfigGroupStr,
     .after_brace = kAuthEls,
     .header_blanks = 3,
     .member_blanks = 6,
     .comments_out = true,
     .xml_tabs = 2,
     .xml_integer = {3},
     .xml_string = {3}},
    {.is_member = CoreIsAlgorithmConfigGroupMemberStr,
     .after_brace = kAuthEls,
     .header_blanks = 3,
     .member_blanks = 6,
     .comments_out = true,
     .xml_tabs = 4,
     .xml_integer = {5},
     .xml_string = {4}},
};

// A section comes before its groups, whose test its name would pass too.
std::optional<EDifKind> FindKind(decltype(&EDifKindRule::is_header) column, std::string_view name) {
  for (size_t kind = 0; kind < std::size(kRules); ++kind) {
    const auto test = kRules[kind].*column;
    if (test && test(name)) return static_cast<EDifKind>(kind);
  }
  return std::nullopt;
}

}  // namespace

const EDifKindRule& RuleOf(EDifKind kind) { return kRules[static_cast<size_t>(kind)]; }

std::optional<EDifKind> KindOfHeader(std::string_view name) {
  return FindKind(&EDifKindRule::is_header, name);
}

std::optional<EDifKind> KindOfMember(std::string_view name) {
  return FindKind(&EDifKindRule::is_member, name);
}

}  // namespace kavu
