#include "report/lines.h"

#include <cstdarg>

#include "frame/console.h"
#include "frame/format.h"
#include "frame/input.h"
#include "frame/text.h"
#include "report/pager.h"

namespace kavu {
namespace {

bool IsInXml(const Row& row) {
  const XmlFormats other_format = xml::IsFormat2() ? XmlFormats::kOnly1 : XmlFormats::kOnly2;
  return row.shown && row.attribute != nullptr && row.formats != other_format;
}

}  // namespace

void PrintRule(size_t width) { vumoPrint("%s", std::string(width, '-').c_str()); }

std::string LabelledLine(std::string_view label, std::string_view value, int label_width) {
  return Format("%-*s: %s", label_width, std::string(label).c_str(), ShownText(value).c_str());
}

void PrintField(const char* label, std::string_view value, int label_width) {
  vumoPrint("%s", LabelledLine(label, value, label_width).c_str());
}

void PrintFormattedField(const char* label, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  PrintField(label, FormatV(format, arguments));
  va_end(arguments);
}

void Append(Rows& rows, const Rows& more) { rows.insert(rows.end(), more.begin(), more.end()); }

void PrintRows(std::span<const Row> rows, int label_width) {
  for (const Row& row : rows) {
    if (row.shown && row.label != nullptr) PrintField(row.label, row.value, label_width);
  }
}

void EmitRows(xml::Element& element, std::span<const Row> rows) {
  for (const Row& row : rows) {
    if (IsInXml(row)) element.Add(row.attribute, row.value);
  }
}

void EmitLeaves(std::string_view indent, std::span<const Row> rows) {
  for (const Row& row : rows) {
    if (IsInXml(row)) xml::Leaf(indent, row.attribute, row.value);
  }
}

void PauseForEnter() {
  vumoDiagnosticsPrint("\n\t\tPress <Enter> to continue: ");
  VUMO_GetEnterKeystroke();
}

void PauseInMenus() {
  if (output.bMenu) PauseForEnter();
}

}  // namespace kavu
