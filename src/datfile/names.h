// The names that a table's template gives its fields, in the order of its layout. A file holds its
// lines to them: each line is the field that it names, so that no value lands in another field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datfile/line.h"

namespace kavu::datfile {

// A field as the template gives it: its name, however spaced and in any case, and its type.
struct OrderedField {
  std::string name;
  Kind kind = Kind::kComment;
  size_t width = 0;
};
using FieldOrder = std::vector<OrderedField>;

// Whether a walk passes over a line without placing it.
bool IsPassedOver(const Line& line, const Dialect& dialect);

// The field lines of a template, in order, `times` over: a file of several like sections gives
// them once for each.
FieldOrder FieldOrderOf(std::string_view template_file, const Dialect& dialect, size_t times = 1);
// The same of the template at `path`; nothing when it cannot be read.
std::optional<FieldOrder> LoadFieldOrder(const std::string& path, const Dialect& dialect,
                                         size_t times = 1);

// Whether `line` is the field at `index` of `order`: of its name and its type. A line past the
// last field names none.
bool IsFieldAt(const FieldOrder& order, size_t index, const Line& line);

}  // namespace kavu::datfile
