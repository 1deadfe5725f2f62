// The dispersion compensation (EDC) chip that one board has on its transceiver's two-wire bus.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {

struct DeviceRecord;

// `address` is the chip's on that bus. Each gives 434 without the chip and 286 for a virtual port.

// Writes an Intel HEX file through the chip's boot loader, once all of the file is known to be
// good. `file_size` is only logged.
int UpdateAdapterEDCChipset(const DeviceRecord& port, uint16_t address, const std::string& path,
                            uint32_t file_size);
// 0, or 439.
int DisplayAdapterEDCChipsetVersion(const DeviceRecord& port, uint16_t address);
// 0; 435 when the chip counts errors; 440.
int DisplayAdapterEDCChipsetStatus(const DeviceRecord& port, uint16_t address);

// The same with the command line's options, for each port with the chip; the update goes through
// one port of each adapter. 0, or 34 when some failed and none succeeded.
int UpdateEDCChipsetAllHBAs();
int DisplayEDCChipsetVersiontAllHBAs();
int DisplayEDCChipsetStatusAllHBAs();

}  // namespace kavu
