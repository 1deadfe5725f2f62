// The table that decodes a port's DCBX block: three TLVs, each with its local, remote and current
// parameters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kavu {

inline constexpr size_t kDcbxBlockSize = 120;

// Some bits of a field. Those of one field follow each other from bit 0 on.
struct DcbxSubField {
  enum class Shown { kNumber, kYesNo, kParameterType };

  std::string text;
  unsigned width;
  Shown shown = Shown::kNumber;
};

struct DcbxRow {
  // The last two kinds only group the rows between them in XML.
  enum class Kind { kField, kOpenData, kCloseData };

  Kind kind = Kind::kField;
  size_t offset = 0;
  size_t size = 1;
  std::string label = {};  // with its own line feeds and tabs; empty for none
  bool has_element = true;
  std::vector<DcbxSubField> sub_fields = {};
};

std::vector<DcbxRow> DCBXParametersTable();

// The XML name of a label or of a sub-field's text: its letters and digits.
std::string DcbxElementName(std::string text);

}  // namespace kavu
