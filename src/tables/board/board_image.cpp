#include "tables/board/board_image.h"

#include <algorithm>

#include "frame/checksum.h"
#include "frame/log.h"
#include "frame/wwn.h"
#include "tables/tables_status.h"

namespace kavu {
namespace {

constexpr size_t kSlotSize = 8;  // an address, last octet first, and two further bytes
constexpr size_t kSlots = 16;
constexpr size_t kFirstEnodeSlot = 2;
constexpr size_t kPortsPerPair = 2;  // the ports take the slots in turn

}  // namespace

uint32_t ComputeFeatureConfigAreaChecksum(ByteWriter area, size_t index) {
  return ComputeChecksum32(area, index, /*write=*/true);
}

uint32_t ComputeBrdConfigChecksum(const BoardForm& form, ByteWriter region) {
  return ComputeFeatureConfigAreaChecksum(region.Clip(0, form.size), form.checksum);
}

int ValidateBrdConfigChecksum(const BoardForm& form, ByteView region) {
  if (form.may_be_unsealed && region.U32(form.checksum) == 0U) return 0;
  return VerifyChecksum32(region.Clip(0, form.size), form.checksum) == 0 ? 0 : kBadChecksum;
}

BoardMac MacOfSlot(const BoardForm& form, ByteView image, size_t slot) {
  BoardMac mac = image.Array<sizeof(BoardMac)>(form.macs + slot * kSlotSize).value_or(BoardMac{});
  std::ranges::reverse(mac);
  return mac;
}

void PreserveBrdConfigData(const BoardForm& form, ByteWriter image, ByteView current) {
  image.Put(form.macs, current.Clip(form.macs, form.kept_macs * kSlotSize));
  for (size_t slot = 0; slot < form.kept_macs; ++slot) {
    Trace("[INFO] MAC-%zu : %s\n", slot, ColonHex(MacOfSlot(form, image, slot)).c_str());
  }
}

void PrintMacAddresses(const BoardForm& form, ByteView image, size_t first, size_t end,
                       size_t step) {
  for (size_t slot = first; slot < end; slot += step) {
    Trace("Board Config Mac Address %zu : %s", slot,
          ColonHex(MacOfSlot(form, image, slot)).c_str());
  }
}

BoardMac GetENodeMacAddress(const BoardForm& form, ByteView image, uint8_t port_index) {
  const size_t parity = port_index % kPortsPerPair;
  PrintMacAddresses(form, image, parity, kSlots, kPortsPerPair);
  const BoardMac mac = MacOfSlot(form, image, kFirstEnodeSlot + parity);
  Trace("PrintENodeMacAddress: ENode Mac Address : %s", ColonHex(mac).c_str());
  return mac;
}

}  // namespace kavu
