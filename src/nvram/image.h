// A port's NVRAM image, and the numbered variables (zdm/nvram.h) in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/bytes.h"
#include "frame/wwn.h"
#include "inventory/nvram_copies.h"
#include "inventory/records.h"
#include "zdm/nvram.h"

namespace kavu {

// What every image starts with.
inline constexpr std::string_view kNvramSignature = "KTR ";

// A variable of an image through the one read (inventory/nvram_copies.h): nothing when the image
// is shorter than the port's or the read fails, and a change that needed it writes nothing. A set
// returns the API's status; after a failure the image is to be written nowhere.
std::optional<uint32_t> GetNvramVariable(const DeviceRecord& port, ByteView image,
                                         uint32_t variable);
[[nodiscard]] zdm::Status SetNvramVariable(const DeviceRecord& port, ByteWriter image,
                                           uint32_t variable, uint32_t value);
// The eight variables of a name, from `first` on; nothing when one cannot be read. A set stops at
// the first failure.
std::optional<Wwn> GetNvramName(const DeviceRecord& port, ByteView image, uint32_t first);
[[nodiscard]] zdm::Status SetNvramName(const DeviceRecord& port, ByteWriter image, uint32_t first,
                                       const Wwn& name);

struct NvramIds {
  uint32_t ssvid = 0;
  uint32_t ssdid = 0;

  bool operator==(const NvramIds&) const = default;
};
// The subsystem ids that an image, or the port's current copy, carries; nothing when either
// cannot be read.
std::optional<NvramIds> GetNvramIds(const DeviceRecord& port, ByteView image);
std::optional<NvramIds> GetNvramIds(const DeviceRecord& port);

// Traces the ids and names in an image. 0 when its signature and checksum hold, else 35.
int ValidateNvramData(const DeviceRecord& port, ByteView image);

// Stores the port name, and the node name if the port's saved copy has one. The API's status.
[[nodiscard]] zdm::Status UpdateNVRAMPortNameAndNodeName(const DeviceRecord& port, ByteWriter image,
                                                         const Wwn& node_name,
                                                         const Wwn& port_name);

// The minimum link speed in the current copy of a Fenno chip; 0 for any other.
uint8_t GetAdapterNvramMinLinkSpeed(const DeviceRecord& port);
bool IsFixedDataRate(const DeviceRecord& port);

}  // namespace kavu
