// The EDC chip of the board with the subsystem device id 0x0176, and its boot loader.
//
//   "edc": {"address": "0xA0", "version_a": "01 02", "version_b": "03 04", "errors": 0}
//
// "errors" adds to the count in its status. The card's "edc_flash" holds the blocks written since
// the last erase. Once started, that firmware has its last four bytes as the versions A and B.
#pragma once

#include "sim/machine.h"
#include "zdm/status.h"

namespace sim {

// Whether a transfer on the two-wire bus with this option word is meant for the chip.
constexpr bool IsEdcAccess(uint16_t option) { return (option & 0x8000) != 0; }

zdm::Status ReadEdc(const Card& card, uint16_t device, uint16_t offset, void* data, size_t size);
zdm::Status WriteEdc(const Card& card, uint16_t device, uint16_t offset, ByteSpan bytes);

}  // namespace sim
