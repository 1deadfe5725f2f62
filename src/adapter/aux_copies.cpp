/*
 * Turns the flags that differ between two readings of the active regions into at most two
 * sentences, primary copies first.
 */
#include "adapter/aux_copies.h"

#include <vector>

#include "frame/format.h"
#include "zdm/flash.h"

namespace kavu {

std::string MovedCopiesText(const ActiveRegionsRecord& before, const ActiveRegionsRecord& now,
                            uint8_t unnamed) {
  std::string text;
  for (const int set : {zdm::kPrimaryActive, zdm::kSecondaryActive}) {
    std::vector<std::string> moved;
    for (const AuxRow& row : kAuxRows) {
      if (row.component & unnamed || now.*row.flag == before.*row.flag) continue;
      // A flag that changed to a value other than these two sets lands in neither sentence, so
      // such a change goes unnamed.
      if (now.*row.flag == set) moved.push_back(row.label);
    }
    if (moved.empty()) continue;
    const bool one = moved.size() == 1;
    text += Format("%sThe %s cop%s of %s %s in force.", text.empty() ? "" : " ",
                   set == zdm::kPrimaryActive ? "primary" : "secondary", one ? "y" : "ies",
                   NamesText(moved).c_str(), one ? "is" : "are");
  }
  return text;
}

}  // namespace kavu
