// The persistent device names that the host's udev rules give to a LUN.
#pragma once

#include "zdm/types.h"

namespace zdm {

// The room that ZDGetLunUdevName needs.
inline constexpr size_t kUdevNamesSize = 253;

}  // namespace zdm

extern "C" {

// All names in one terminated text, separated by semicolons or blanks. kNoData when there is none.
zdm::Status ZDGetLunUdevName(zdm::Handle handle, uint32_t port, uint16_t target_id, uint16_t lun,
                             char* names);
zdm::Status ZDSetLunUdevName(zdm::Handle handle, uint32_t port, uint16_t target_id, uint16_t lun,
                             const char* name);
zdm::Status ZDDeleteLunUdevName(zdm::Handle handle, uint32_t port, uint16_t target_id, uint16_t lun,
                                const char* name);
}
