// What a new NVRAM image takes over from the old one, whatever file it came from.
#pragma once

#include "frame/bytes.h"
#include "zdm/types.h"

namespace kavu {

struct DeviceRecord;

// Where a converged port keeps its ENode MAC address.
inline constexpr size_t kNvramEnodeMac = 64;

enum class Preserve {
  kIdentityAndBoot,
  kIdentity,  // the names, and the areas that the factory wrote
};

// Names come from the port's saved copy, all else from its current one. The checksum is not
// renewed. Returns the status of the first variable that the API failed to set, kNoData when a
// copy was not read or a variable of it cannot be, or 0.
[[nodiscard]] zdm::Status PreserveNvramData(const DeviceRecord& port, ByteWriter image,
                                            Preserve preserve);

// The same for manufacturing, which takes the identity from `old_image`.
[[nodiscard]] zdm::Status VFABPreserveNvramData(const DeviceRecord& port, ByteWriter image,
                                                ByteView old_image);

// The areas one by one. `kind` is a result of CoreGetKTR4GbType.
void PreserveFirmwareNVRAMData(int kind, ByteWriter image, ByteView source);
void PreserveAltWWNNVRAMData(ByteWriter image, ByteView source);
void PreserveMACAddressNVRAMData(ByteWriter image, ByteView source);

}  // namespace kavu
