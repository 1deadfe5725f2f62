#include "nvram/preserve.h"

#include <span>

#include "frame/os.h"
#include "nvram/image.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using namespace zdm::variable;

// Consecutive variables, or bytes.
struct Run {
  uint32_t first;
  uint32_t last;
};

constexpr Run NameAt(uint32_t first) { return {first, first + uint32_t{sizeof(Wwn)} - 1}; }

constexpr Run kBootVariables[] = {
    {kDisableBios, kEnableSelectableBoot},
    {kEnableSelectiveLogin, kForceWorldLogin},
    {kBootPortName, kBootLun},
    {kAltBootPortName1, kAltBootLun3},
    {kBiosOption2, kEnableExtendedLogging},
};
constexpr Run kFabricAssignedVariables = {kEnableFabricAssignedWwn, kEnableFabricAssignedBootLun};

constexpr Run kFirmwareAreas[] = {{128, 255}, {488, 502}};
constexpr Run kLumaspanFirmwareAreas[] = {{476, 479}};
constexpr int kLumaspanKind = 2;
constexpr Run kAltWwnAreas[] = {{384, 399}};
constexpr Run kMacAreas[] = {{kNvramEnodeMac, 69}, {352, 357}};

// The bytes that hold the switches of the alternate names among other things.
struct SharedByte {
  size_t offset;
  uint8_t carried;
  uint8_t cleared = 0;
};
constexpr SharedByte kAltWwnSwitches[] = {{.offset = 257, .carried = 0xE0},
                                          {.offset = 259, .carried = 0x02, .cleared = 0x01}};

// A variable that cannot be read is kNoData, like a copy that was not: nothing is taken from it.
zdm::Status CopyVariables(const DeviceRecord& port, ByteWriter image, ByteView source, Run run) {
  for (uint32_t variable = run.first; variable <= run.last; ++variable) {
    const std::optional<uint32_t> value = GetNvramVariable(port, source, variable);
    if (!value) return zdm::kNoData;
    if (const zdm::Status status = SetNvramVariable(port, image, variable, *value)) return status;
  }
  return zdm::kOk;
}

void CopyAreas(ByteWriter image, ByteView source, std::span<const Run> areas) {
  for (const Run area : areas)
    image.Put(area.first, source.Clip(area.first, area.last - area.first + 1));
}

bool IsConverged(const DeviceRecord& port) {
  return CoreGetKTR80xxType(port) != 0 || port.chip_type() == kChipPavon;
}

bool Is32Or64Gb(const DeviceRecord& port) {
  return CoreGetKTR32GbType(port) || CoreGetKTR64GbType(port);
}

zdm::Status PreserveNames(const DeviceRecord& port, ByteWriter image, ByteView source) {
  if (const zdm::Status status = CopyVariables(port, image, source, NameAt(kPortName)))
    return status;
  const std::optional<uint32_t> has_node_name = GetNvramVariable(port, source, kNodeNameFlag);
  if (!has_node_name) return zdm::kNoData;
  if (const zdm::Status status = SetNvramVariable(port, image, kNodeNameFlag, *has_node_name))
    return status;
  return *has_node_name != 0 ? CopyVariables(port, image, source, NameAt(kNodeName)) : zdm::kOk;
}

zdm::Status PreserveBootSettings(const DeviceRecord& port, ByteWriter image, ByteView source) {
  for (const Run run : kBootVariables) {
    if (const zdm::Status status = CopyVariables(port, image, source, run)) return status;
  }
  if (CoreIsHostSystemEFISupportedType()) {
    if (const zdm::Status status = CopyVariables(port, image, source, NameAt(kEfiBootPortName)))
      return status;
  }
  if (!CoreGetKTR16GbType(port) && !Is32Or64Gb(port)) return zdm::kOk;
  return CopyVariables(port, image, source, kFabricAssignedVariables);
}

// Whether an area is kept on this port even though the usual rule does not keep it.
struct ExtraAreas {
  bool alternate_names = false;
  bool mac_addresses = false;
};

void PreserveAreas(const DeviceRecord& port, ByteWriter image, ByteView source, ExtraAreas extra) {
  const int kind = CoreGetKTR4GbType(port);
  if (kind != 0) PreserveFirmwareNVRAMData(kind, image, source);
  if (kind != 0 || CoreGetKTR8GbType(port) || CoreGetKTR16GbType(port) || IsConverged(port) ||
      extra.alternate_names) {
    PreserveAltWWNNVRAMData(image, source);
  }
  if (IsConverged(port) || extra.mac_addresses) PreserveMACAddressNVRAMData(image, source);
}

}  // namespace

zdm::Status PreserveNvramData(const DeviceRecord& port, ByteWriter image, Preserve preserve) {
  if (!port.nvram_read.saved || !port.nvram_read.current) return zdm::kNoData;
  if (const zdm::Status status = PreserveNames(port, image, port.SavedNvram)) return status;
  if (preserve == Preserve::kIdentityAndBoot) {
    if (const zdm::Status status = PreserveBootSettings(port, image, port.CurrentNvram))
      return status;
  }
  PreserveAreas(port, image, port.CurrentNvram, {.alternate_names = Is32Or64Gb(port)});
  return zdm::kOk;
}

zdm::Status VFABPreserveNvramData(const DeviceRecord& port, ByteWriter image, ByteView old_image) {
  if (const zdm::Status status = PreserveNames(port, image, old_image)) return status;
  PreserveAreas(port, image, old_image, {.mac_addresses = CoreGetKTR16GbType(port)});
  return zdm::kOk;
}

void PreserveFirmwareNVRAMData(int kind, ByteWriter image, ByteView source) {
  CopyAreas(image, source, kFirmwareAreas);
  if (kind == kLumaspanKind) CopyAreas(image, source, kLumaspanFirmwareAreas);
}

void PreserveAltWWNNVRAMData(ByteWriter image, ByteView source) {
  CopyAreas(image, source, kAltWwnAreas);
  for (const auto [offset, carried, cleared] : kAltWwnSwitches) {
    const uint8_t own = image.U8(offset).value_or(0) & ~(carried | cleared);
    image.PutU8(offset, own | (source.U8(offset).value_or(0) & carried));
  }
}

void PreserveMACAddressNVRAMData(ByteWriter image, ByteView source) {
  CopyAreas(image, source, kMacAreas);
}

}  // namespace kavu
