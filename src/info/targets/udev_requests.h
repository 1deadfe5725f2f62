// The LUNs whose udev names the user wants shown, set or deleted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavu {

struct UdevTargetLunItem {
  uint16_t target_id;
  uint16_t lun_id;
  std::string name;
};

// In the order in which they were asked for.
const std::vector<UdevTargetLunItem>& GetUdevTargetLunList();
// Appends a request, unless the same one is there.
void CreateUDevTargetLunList(uint16_t target_id, uint16_t lun_id, std::string_view name);
void FreeUdevTargetLunItemList();

// What the user is told of a name with a fault.
inline constexpr char kUdevNameRulesText[] =
    "The LUN name must consist of the alphabetic characters [a-z] and [A-Z], the "
    "numeric characters [0-9] and special characters. Special characters must conform "
    "to existing platform udev rules. It must also be non-empty and no more than 80 "
    "characters long!";

enum class UdevNameFault { kNone = 0, kTooLong = -2, kAbsolute = -4, kBadCharacter = -6 };

// An empty name passes.
UdevNameFault ValidateUdevLUNNames(std::string_view name);

}  // namespace kavu
