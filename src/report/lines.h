// The lines of text reports, and rows that serve text and XML alike.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xml/writer.h"

namespace kavu {

inline constexpr char kNotAvailable[] = "N/A";
// A value that could not be read from the adapter.
inline constexpr char kUnknownText[] = "Unknown";
inline constexpr int kLabelWidth = 31;
inline constexpr size_t kRuleWidth = 80;

// A line of hyphens.
void PrintRule(size_t width = kRuleWidth);

// "Label                          : value". The value may be a device's text: it is shown with
// ShownText, so that it cannot control the terminal or break the report's lines.
std::string LabelledLine(std::string_view label, std::string_view value,
                         int label_width = kLabelWidth);
// LabelledLine, cut at 255 characters.
void PrintField(const char* label, std::string_view value, int label_width = kLabelWidth);
[[gnu::format(printf, 2, 3)]] void PrintFormattedField(const char* label, const char* format, ...);

enum class XmlFormats { kBoth, kOnly1, kOnly2 };

// One fact of a report. A report gathers its rows once and then prints or emits them.
struct Row {
  const char* label;      // null when the text leaves it out
  const char* attribute;  // null when XML leaves it out
  std::string value;
  bool shown = true;
  XmlFormats formats = XmlFormats::kBoth;
};

using Rows = std::vector<Row>;

// For a report that is put together from sections.
void Append(Rows& rows, const Rows& more);

void PrintRows(std::span<const Row> rows, int label_width = kLabelWidth);
// As attributes of `element`.
void EmitRows(xml::Element& element, std::span<const Row> rows);
// As <attribute>value</attribute> lines.
void EmitLeaves(std::string_view indent, std::span<const Row> rows);

// In the menus, waits for Enter between the pages of a report. Does nothing on the command line.
void PauseInMenus();

}  // namespace kavu
