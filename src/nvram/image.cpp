#include "nvram/image.h"

#include "adapter/nvram_write.h"
#include "frame/log.h"
#include "nvram/nvram_status.h"
#include "zdm/status.h"

namespace kavu {
namespace {

namespace variable = zdm::variable;

constexpr size_t kFlagsByte = 10;
constexpr uint8_t kHasNodeName = 0x40;
constexpr size_t kMinimumSpeedByte = 56;

}  // namespace

uint32_t GetNvramVariable(const DeviceRecord& port, ByteView image, uint32_t variable) {
  if (image.size() < NvramSize(port)) return 0;
  return ZDGetVariableValue(port.handle, image.data(), variable);
}

zdm::Status SetNvramVariable(const DeviceRecord& port, ByteWriter image, uint32_t variable,
                             uint32_t value) {
  if (image.size() < NvramSize(port)) return zdm::kInvalidParameter;
  const zdm::Status status = ZDSetVariableValue(port.handle, image.data(), variable, value);
  if (status != zdm::kOk) {
    Trace("SetNvramVariable: Unable to set variable %u to %u (0x%x - %s)", variable, value, status,
          ZDGetErrorString(status));
  }
  return status;
}

Wwn GetNvramName(const DeviceRecord& port, ByteView image, uint32_t first) {
  Wwn name;
  for (uint8_t& byte : name) byte = static_cast<uint8_t>(GetNvramVariable(port, image, first++));
  return name;
}

zdm::Status SetNvramName(const DeviceRecord& port, ByteWriter image, uint32_t first,
                         const Wwn& name) {
  for (const uint8_t byte : name) {
    if (const zdm::Status status = SetNvramVariable(port, image, first++, byte)) return status;
  }
  return zdm::kOk;
}

NvramIds GetNvramIds(const DeviceRecord& port, ByteView image) {
  return {.ssvid = GetNvramVariable(port, image, variable::kSubsystemVendorId),
          .ssdid = GetNvramVariable(port, image, variable::kSubsystemDeviceId)};
}

NvramIds GetNvramIds(const DeviceRecord& port) { return GetNvramIds(port, port.CurrentNvram); }

int ValidateNvramData(const DeviceRecord& port, ByteView image) {
  const auto trace_ids = [&](const char* whose, ByteView nvram) {
    const NvramIds ids = GetNvramIds(port, nvram);
    Trace("ValidateNvramData: %s SSVID=0x%04x SSDID=0x%04x SSVID2=0x%04x SSDID2=0x%04x", whose,
          ids.ssvid, ids.ssdid, GetNvramVariable(port, nvram, variable::kSecondSubsystemVendorId),
          GetNvramVariable(port, nvram, variable::kSecondSubsystemDeviceId));
  };
  trace_ids("Port", port.CurrentNvram);
  trace_ids("Image", image);
  Trace("ValidateNvramData: WWNN=%s WWPN=%s",
        ColonHex(GetNvramName(port, image, variable::kNodeName)).c_str(),
        ColonHex(GetNvramName(port, image, variable::kPortName)).c_str());
  return CoreIsValidNvram(image) ? kOk : kNvramImageInvalid;
}

zdm::Status UpdateNVRAMPortNameAndNodeName(const DeviceRecord& port, ByteWriter image,
                                           const Wwn& node_name, const Wwn& port_name) {
  if (!port.nvram_read.saved) return zdm::kInvalidParameter;
  if (const zdm::Status status = SetNvramName(port, image, variable::kPortName, port_name))
    return status;
  const uint8_t has_node_name = port.SavedNvram[kFlagsByte] & kHasNodeName;
  image.PutU8(kFlagsByte, (image.U8(kFlagsByte).value_or(0) & ~kHasNodeName) | has_node_name);
  return has_node_name ? SetNvramName(port, image, variable::kNodeName, node_name) : zdm::kOk;
}

uint8_t GetAdapterNvramMinLinkSpeed(const DeviceRecord& port) {
  return port.chip_type() == kChipFenno ? port.CurrentNvram[kMinimumSpeedByte] : 0;
}

bool IsFixedDataRate(const DeviceRecord& port) { return GetAdapterNvramMinLinkSpeed(port) != 0; }

}  // namespace kavu
