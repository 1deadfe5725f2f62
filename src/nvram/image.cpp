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

std::optional<uint32_t> GetNvramVariable(const DeviceRecord& port, ByteView image,
                                         uint32_t variable) {
  return ReadNvramVariable(port, image, variable);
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

std::optional<Wwn> GetNvramName(const DeviceRecord& port, ByteView image, uint32_t first) {
  Wwn name;
  for (uint8_t& byte : name) {
    const std::optional<uint32_t> value = GetNvramVariable(port, image, first++);
    if (!value) return std::nullopt;
    byte = static_cast<uint8_t>(*value);
  }
  return name;
}

zdm::Status SetNvramName(const DeviceRecord& port, ByteWriter image, uint32_t first,
                         const Wwn& name) {
  for (const uint8_t byte : name) {
    if (const zdm::Status status = SetNvramVariable(port, image, first++, byte)) return status;
  }
  return zdm::kOk;
}

std::optional<NvramIds> GetNvramIds(const DeviceRecord& port, ByteView image) {
  const std::optional<uint32_t> ssvid = GetNvramVariable(port, image, variable::kSubsystemVendorId);
  const std::optional<uint32_t> ssdid = GetNvramVariable(port, image, variable::kSubsystemDeviceId);
  if (!ssvid || !ssdid) return std::nullopt;
  return NvramIds{.ssvid = *ssvid, .ssdid = *ssdid};
}

std::optional<NvramIds> GetNvramIds(const DeviceRecord& port) {
  return GetNvramIds(port, port.CurrentNvram);
}

int ValidateNvramData(const DeviceRecord& port, ByteView image) {
  // Only traced: a value that could not be read is traced as 0.
  const auto trace_ids = [&](const char* whose, ByteView nvram) {
    const auto value = [&](uint32_t number) {
      return GetNvramVariable(port, nvram, number).value_or(0);
    };
    Trace("ValidateNvramData: %s SSVID=0x%04x SSDID=0x%04x SSVID2=0x%04x SSDID2=0x%04x", whose,
          value(variable::kSubsystemVendorId), value(variable::kSubsystemDeviceId),
          value(variable::kSecondSubsystemVendorId), value(variable::kSecondSubsystemDeviceId));
  };
  trace_ids("Port", port.CurrentNvram);
  trace_ids("Image", image);
  Trace("ValidateNvramData: WWNN=%s WWPN=%s",
        ColonHex(GetNvramName(port, image, variable::kNodeName).value_or(Wwn{})).c_str(),
        ColonHex(GetNvramName(port, image, variable::kPortName).value_or(Wwn{})).c_str());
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
