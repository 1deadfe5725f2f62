// The lines of XML output. Markup and indentation are the caller's; values are escaped here.
#pragma once

#include <string>
#include <string_view>

namespace kavu::xml {

inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kTwoTabs = "\t\t";

// Whether -x2 was given.
bool IsFormat2();

// With entities for the five reserved characters and "?" for control bytes that XML forbids.
std::string Escape(std::string_view value);

// One line of any length. The format is markup, and whatever the arguments yield is escaped:
//   xml::Line("\t\t<Model>%s</Model>", model.c_str());
[[gnu::format(printf, 1, 2)]] void Line(const char* format, ...);

// <name>value</name> on one line.
void Leaf(std::string_view indent, std::string_view name, std::string_view value);

// A start tag on a line of its own, and its end tag when the scope ends.
class [[nodiscard]] Tag {
 public:
  explicit Tag(std::string_view name, std::string_view indent = "");
  Tag(const Tag&) = delete;
  Tag& operator=(const Tag&) = delete;
  ~Tag();

 private:
  std::string end_tag_;
};

// How an Element is spread over its lines.
struct Layout {
  std::string_view indent = kTwoTabs;
  // The opening line in full, such as "<Info ", when no attribute is to share it.
  std::string_view opening_line;
  // What follows the last attribute, or with `ending_alone` makes up the last line.
  std::string_view ending = "/>";
  bool ending_alone = false;
  // Whether an element without attributes is left out.
  bool omit_if_empty = false;
};

// An empty element with one attribute a line, which is ended when the scope ends:
//   xml::Element port("Port");          <Port ID="01:02:03"
//   port.Add("ID", ColonHex(id));       Errors="0"/>
//   port.AddFormatted("Errors", "%d", errors);
class [[nodiscard]] Element {
 public:
  explicit Element(std::string_view name, const Layout& layout = {});
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  ~Element();

  void Add(std::string_view attribute, std::string_view value);
  [[gnu::format(printf, 3, 4)]] void AddFormatted(std::string_view attribute, const char* format,
                                                  ...);

  // For the attributes that follow.
  void SetIndent(std::string_view indent) { layout_.indent = indent; }
  // For an element whose ending depends on how far it got.
  void EndWithLine(std::string_view line);

 private:
  Layout layout_;
  std::string line_;  // held back, since the ending may have to go on it
  bool empty_ = true;
};

}  // namespace kavu::xml
