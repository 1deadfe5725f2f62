#include "datfile/names.h"

#include "datfile/source.h"

namespace kavu::datfile {
namespace {

// A line without a type names its field before its "=".
std::string NameOf(const Line& line) {
  return LabelOf(line.source.substr(0, line.source.find('=')));
}

}  // namespace

bool IsPassedOver(const Line& line, const Dialect& dialect) {
  return line.kind == Kind::kComment || (line.kind == Kind::kText && dialect.skips_text);
}

FieldOrder FieldOrderOf(std::string_view template_file, const Dialect& dialect, size_t times) {
  FieldOrder once;
  while (!template_file.empty()) {
    const Line line = ParseLine(TakeLine(template_file), dialect);
    if (!IsPassedOver(line, dialect)) once.push_back({NameOf(line), line.kind, line.width});
  }
  FieldOrder order;
  for (size_t time = 0; time < times; ++time) order.insert(order.end(), once.begin(), once.end());
  return order;
}

std::optional<FieldOrder> LoadFieldOrder(const std::string& path, const Dialect& dialect,
                                         size_t times) {
  const Source source = Load(path, dialect);
  if (source.status != 0) return std::nullopt;
  return FieldOrderOf(source.text(), dialect, times);
}

bool IsFieldAt(const FieldOrder& order, size_t index, const Line& line) {
  if (index >= order.size()) return false;
  const OrderedField& field = order[index];
  return field.kind == line.kind && field.width == line.width && field.name == NameOf(line);
}

}  // namespace kavu::datfile
