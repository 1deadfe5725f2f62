// What a card is like when its description gives no more than a PCI device id.
#pragma once

#include <cstdint>

namespace sim {

// Oldest first, as far as features go.
enum class Family { k2G, k4G, k8G, kTolva, kGlennor, kR7n, kKesra, kPavon, kFenno, kZolt };

struct Chip {
  uint16_t device_id;
  Family family;
  const char* model;
  uint16_t subsystem_device_id;
  uint16_t revision;
  uint32_t speed;            // a zdm::kSpeed... code
  uint8_t supported_speeds;  // as in zdm::PortProperty
  const char* firmware;
  bool converged = false;
};

// The row of a device id, or that of its nearest relative with the id replaced.
Chip FindChip(uint16_t device_id);

}  // namespace sim
