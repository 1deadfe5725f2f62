// The menu that shows, adds and deletes the udev names of a LUN.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kavu {

struct DeviceRecord;
struct LunRecord;
struct TargetRecord;

// The current menu after an addition or for going back, the previous one for a LUN that can have
// no name, and the second level when the names cannot be read.
int PersistentNamesMenu(DeviceRecord& port, const TargetRecord& target, const LunRecord& lun);

// Asks until a name is valid and not in the name list, and makes a request of it. Nothing at the
// end of input, and with `abort_on_empty` for an empty line.
std::optional<std::string> PromptForPersistentNames(uint16_t target_id, uint16_t lun_id,
                                                    bool abort_on_empty = true);

}  // namespace kavu
