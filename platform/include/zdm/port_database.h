// The firmware's database of the remote ports it has seen.
#pragma once

#include "zdm/types.h"

namespace zdm {

// The modes of ZDGetPortDatabase.
inline constexpr uint32_t kDatabaseKnown = 7;  // known, visible and hidden devices
inline constexpr uint32_t kDatabaseFabric = 8;
inline constexpr uint32_t kDatabaseLoop = 16;

// The bit of PortDatabaseEntry::device_flags that marks an NVMe device.
inline constexpr uint32_t kDatabaseNvme = 1U << 11;

struct PortDatabaseEntry {
  Wwn node_name;
  Wwn port_name;
  PortId port_id;
  uint8_t multipath_control;
  uint16_t bus;
  uint16_t target_id;
  Reserved<132> reserved1;
  uint32_t device_flags;
  uint16_t loop_id;
  uint16_t database_word;
  Reserved<128> reserved2;
};
static_assert(sizeof(PortDatabaseEntry) == 292 && offsetof(PortDatabaseEntry, loop_id) == 160);

// Followed by PortDatabaseEntry records.
struct PortDatabaseHeader {
  uint32_t available;
  uint32_t delivered;
};

}  // namespace zdm

extern "C" {

// kBufferTooSmall when not all entries fitted.
zdm::Status ZDGetPortDatabase(zdm::Handle handle, uint32_t mode, void* buffer, uint32_t size);
// Lets a new target take the place of an old one.
zdm::Status ZDSwapTargetDevice(zdm::Handle handle, const zdm::PortDatabaseEntry* old_entry,
                               const zdm::PortDatabaseEntry* new_entry);
}
