#include "tables/board/bbcr.h"

#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "inventory/device_list.h"
#include "tables/board/board_status.h"
#include "tables/board/link_settings.h"
#include "tables/builder.h"
#include "tables/layouts.h"
#include "tables/region_update.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kBoardChecksum = 8;
constexpr size_t kSerdesStart = 0x1200;
constexpr size_t kSerdesChecksum = 0x1208;
constexpr size_t kSerdesEnd = 0xEE00;

constexpr size_t kPortBytes[kBoardConfigPorts] = {0x332, 0x6F2, 0xAB2, 0xE72};
constexpr uint8_t kOtherSettings = 0x07;
constexpr size_t kPortsOfSmallCard = 2;
constexpr uint8_t kSlotWasRead = 1;  // as a reason, until the link gives one

size_t SlotsOfCard(const DeviceRecord& port) {
  const bool large = GetNumberOfPortsOnThisHBA(port) > static_cast<int>(kPortsOfSmallCard);
  return large ? kBoardConfigPorts : kPortsOfSmallCard;
}

void ReadSlot(ByteView image, size_t slot, zdm::BBCRPortData& data) {
  const uint8_t byte = image.U8(kPortBytes[slot]).value_or(0);
  data.enabled = (byte & kBbcrEnabledBit) != 0;
  data.configured = byte >> kBbScnShift;
  data.offline_reason = kSlotWasRead;
}

void WriteSlot(ByteWriter image, size_t slot, const zdm::BBCRPortData& data) {
  const uint8_t kept = image.U8(kPortBytes[slot]).value_or(0) & kOtherSettings;
  image.PutU8(kPortBytes[slot],
              data.configured << kBbScnShift | (data.enabled != 0 ? kBbcrEnabledBit : 0) | kept);
}

// An offline port keeps the settings that were read from the flash.
int CopyBBCreditData(const DeviceRecord& port, BBCRConfigRequest& request) {
  zdm::BBCRPortData& slot = request.slots[BoardSlot(IdentityOf(port).number).value_or(0)];
  if (slot.enabled != zdm::kBbcrEnabled) return 0;
  zdm::BBCRPortData live{};
  const int status = GetAdapterBBCreditInfo(port, live);
  if (status == 0) slot = live;
  if (status == kBbcrOffline) {
    slot.state = live.state;
    slot.offline_reason = live.offline_reason;
  }
  return status;
}

}  // namespace

void ComputeFCBoardConfigAreaChecksum(ByteWriter image) {
  Seal32(image, kBoardChecksum, 0, kSerdesStart);
  Seal32(image, kSerdesChecksum, kSerdesStart, kSerdesEnd);
}

int AccessAdapterBBCRConfigData(const DeviceRecord& port, BBCRConfigRequest& request,
                                ByteWriter image) {
  if (!kBbcrChips.Has(port)) return kAdapterUnsupported;
  const uint32_t signature = FindBoardConfigLayout(port.chip_type())->header_signature;
  if (image.size() < kSerdesEnd || image.U32(0) != signature) return kBbcrNotChanged;

  if (!request.write || request.port == kEveryBoardPort) {
    for (size_t slot = 0, end = SlotsOfCard(port); slot < end; ++slot) {
      zdm::BBCRPortData& data = request.slots[slot];
      request.write ? WriteSlot(image, slot, data) : ReadSlot(image, slot, data);
    }
  } else if (const std::optional<size_t> slot = BoardSlot(request.port)) {
    WriteSlot(image, *slot, request.slots[*slot]);
  }
  if (request.write) ComputeFCBoardConfigAreaChecksum(image);
  return 0;
}

int ConfigureAdapterBBCR(const DeviceRecord& port, BBCRConfigRequest& request) {
  if (!kBbcrChips.Has(port)) return kModelUnsupported;
  const auto edit = [&](ByteWriter image) {
    return AccessAdapterBBCRConfigData(port, request, image);
  };
  const BoardConfigWrite write = ChangeFcBoardConfig(
      port, {.edit = edit, .failure = kBbcrNotChanged, .unmarked_is_secondary = false});
  request.in_force = write.in_force;
  return write.result;
}

int GetAdapterBBCreditInfo(const DeviceRecord& port, zdm::BBCRPortData& data) {
  if (!kBbcrChips.Has(port)) return kAdapterNotFound;
  if (const zdm::Status status = ZDGetBBCRData(port.handle, 0, &data, 0)) {
    Trace("GetAdapterBBCreditInfo: ZDGetBBCRData returned 0x%x (%s)", status,
          ZDGetErrorString(status));
    return kBbcrDataUnreadable;
  }
  return data.state == zdm::kBbcrStateOffline ? kBbcrOffline : 0;
}

int GetAdapterBBCreditData(const DeviceRecord& port, BBCRConfigRequest& request, bool all_ports) {
  if (!kBbcrChips.Has(port)) return kModelUnsupported;
  if (!all_ports) return CopyBBCreditData(port, request);
  int result = 0;  // a port whose data could not be read outweighs one that is offline
  WalkReportPorts(CardPortWalk(port, IsPhysicalPortOf<kBbcrChips>), [&](DeviceRecord& member) {
    const int status = CopyBBCreditData(member, request);
    if (status != 0 && result != kBbcrDataUnreadable) result = status;
    return status;
  });
  return result;
}

int GetAdapterBBCRInfo(const DeviceRecord& port, BBCRConfigRequest& request, bool all_ports) {
  if (port.chip_type() < kChip2031) return kModelUnsupported;
  Buffer image;
  if (const int status = ReadFcBoardConfig(port, kBbcrNotChanged, image)) return status;
  request.write = false;
  if (const int status = AccessAdapterBBCRConfigData(port, request, image)) return status;
  return GetAdapterBBCreditData(port, request, all_ports);
}

bool CanRecoverCredits(const DeviceRecord& port) {
  const ChipType chip = port.chip_type();
  return chip == kChipFenno || (chip == kChipZolt && GetAdapterChipRevision(port) != 0);
}

namespace {

int ConfigureBBCRSCN(const DeviceRecord& port, bool enable, uint8_t bb_sc_n, bool all_ports,
                     const Telling& telling) {
  if (!CanRecoverCredits(port)) return Report(NotSupportedOn(port, kAdapterUnsupported));
  const uint8_t number = IdentityOf(port).number;
  BBCRConfigRequest request = {.port = all_ports ? kEveryBoardPort : number, .write = true};
  request.slots.fill({.enabled = enable, .configured = bb_sc_n});
  std::string held;
  const std::optional<int> refusal = RefuseUnreadCard(port, all_ports, &held);
  const bool writes = all_ports || BoardSlot(number);
  const int result = refusal  ? *refusal
                     : writes ? ConfigureAdapterBBCR(port, request)
                              : kBbcrNotChanged;
  return TellSettingChange(
      port, result,
      Format("Unable to update settings of HBA %u %s", port.instance, port.model().c_str()),
      refusal ? held.c_str() : request.in_force, telling);
}

}  // namespace

int ConfigureAdapterBBCRSCN(const DeviceRecord& port, bool enable, uint8_t bb_sc_n,
                            bool all_ports) {
  return ConfigureBBCRSCN(port, enable, bb_sc_n, all_ports, kToldAlone);
}

int ConfigureAllAdaptersBBCRSCN(bool enable, uint8_t bb_sc_n, bool all_ports) {
  const PortWalk walk = {.filter = IsPhysicalPortOf<kBbcrChips>,
                         .once_per_adapter = all_ports,
                         .if_none = kBbcrNotChanged};
  return ConfigurePorts(walk, [&](const DeviceRecord& port, const Telling& telling) {
    return ConfigureBBCRSCN(port, enable, bb_sc_n, all_ports, telling);
  });
}

}  // namespace kavu
