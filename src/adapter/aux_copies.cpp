#include "adapter/aux_copies.h"

#include <vector>

#include "frame/format.h"
#include "zdm/flash.h"

namespace kavu {

std::string MovedCopiesText(const ActiveRegionsRecord& before, const ActiveRegionsRecord& now,
                            uint8_t unnamed) {
  std::string text;
  for (const int set : {zdm::kPrimaryActive, zdm::kSecondaryActive}) {
    std::vector<const char*> moved;
    for (const AuxRow& row : kAuxRows) {
      if (row.component & unnamed || now.*row.flag == before.*row.flag) continue;
      if (now.*row.flag == set) moved.push_back(row.label);
    }
    if (moved.empty()) continue;
    std::string names = moved.front();
    for (size_t at = 1; at < moved.size(); ++at) {
      names += (at + 1 == moved.size() ? " and " : ", ") + std::string(moved[at]);
    }
    const bool one = moved.size() == 1;
    text += Format("%sThe %s cop%s of %s %s in force.", text.empty() ? "" : " ",
                   set == zdm::kPrimaryActive ? "primary" : "secondary", one ? "y" : "ies",
                   names.c_str(), one ? "is" : "are");
  }
  return text;
}

}  // namespace kavu
