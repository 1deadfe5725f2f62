// The parts of auth-els.conf: the names that belong to each, and how it is laid out.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kavu {

enum class EDifKind {
  kPreamble,  // before the first header
  kAuthEls,
  kRemotes,
  kRemote,
  kRekeys,
  kRekey,
  kSecrets,
  kSecret,
  kAlgorithms,
  kAlgorithm,  // the section's members, and the closing brace after them
};

// What follows the value of a member that is read-only, or commented out.
struct EDifMarks {
  const char* read_only = "";
  const char* commented = "";
};
inline constexpr EDifMarks kSpacedMarks = {" (RO)", " (*)"};

struct EDifXmlForm {
  size_t tabs = 0;
  EDifMarks marks;
};

struct EDifKindRule {
  bool (*is_header)(std::string_view name) = nullptr;
  bool (*is_member)(std::string_view name) = nullptr;
  EDifKind after_brace = EDifKind::kPreamble;  // of the lines that follow its closing brace
  size_t header_blanks = 0;                    // also of its braces
  size_t member_blanks = 0;                    // also of its verbatim lines
  bool comments_out = false;                   // whether a member that is not active gets a "#"
  size_t xml_tabs = 0;                         // of the element that its braces stand for
  EDifXmlForm xml_integer;
  EDifXmlForm xml_string;
};

const EDifKindRule& RuleOf(EDifKind kind);
// The kind that a header opens, and the kind that holds a member; nothing for other names.
std::optional<EDifKind> KindOfHeader(std::string_view name);
std::optional<EDifKind> KindOfMember(std::string_view name);

// The numbered groups, of which a section may hold several.
constexpr bool IsNumberedGroup(EDifKind kind) {
  return kind == EDifKind::kRemote || kind == EDifKind::kRekey || kind == EDifKind::kSecret;
}

}  // namespace kavu
