// The block from which the UEFI driver takes its NVMe boot drives. A flash region holds one for
// each port of the card; from Zolt on there are two copies of that region.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "adapter/active_regions.h"
#include "adapter/image_status.h"
#include "adapter/region_restore.h"
#include "frame/buffer.h"
#include "frame/bytes.h"
#include "nvram/boot/requests.h"

namespace kavu {

struct DeviceRecord;

inline constexpr size_t kBootNqnSize = 256;

struct NvmeBootDrive {
  Wwn port_name{};  // all zero when the drive is empty
  Wwn node_name{};
  uint32_t namespace_id = 0;
  uint16_t controller_id = 0;
  uint8_t flags = 0;                        // not 0: enabled
  std::array<uint8_t, kBootNqnSize> nqn{};  // as stored, so not always terminated

  std::string nqn_text() const { return ByteView(nqn).Text(); }
};

// A block, decoded.
struct FcNVMeBootParams {
  std::array<NvmeBootDrive, kBootSlotCount> drives{};
  std::string host_nqn;
  std::array<uint8_t, 16> host_id{};
};

bool isValidNVMeParamsSignature(uint32_t word);
// 0, after a trace of its fields, when the signature, length and checksum of a slot hold; else 88.
int CheckNVMeBootParametersAndDriveMapping(ByteView slot);

// Reads the port's block, and leaves `block` alone on failure. 0; 121 for a chip without one; 8
// when the region has no slot for the port; 88; or why the region could not be read.
int GetNVMeBootDeviceEntries(const DeviceRecord& port, FcNVMeBootParams& block);

// What a write of the block changed, so that a change that fails later can put it back.
struct NvmeBlockBefore {
  uint32_t region = 0;           // the region that the adapter boots from
  uint32_t target = 0;           // the copy written: that region, or the other copy
  Buffer bytes;                  // its bytes as read, when the write went over it
  Buffer written;                // and then the bytes that it was sent
  bool switched = false;         // a copy written beside it was made the one in use
  StatusPair aux;                // the aux records as read before that switch, for its undoing
  ActiveRegionsRecord active{};  // the copies in use before the write
  // After a write or switch that failed, which drives hold.
  Held held = Held::kUnsaid;
};

// Writes the drives and the port's own host identity into its slot, and changes no other slot.
// 0; 8; 88; 115; 204 when the written copy could not be made active or could not be read back, so
// that it was not switched to; kWrittenNotVerified when the switch to it, or the one region in use,
// could not be read back; or the flash's status. A region in use that reads back otherwise than
// written is written back once with the bytes read before.
int SetNVMeBootDeviceEntries(const DeviceRecord& port, const FcNVMeBootParams& block,
                             NvmeBlockBefore* before = nullptr);
// Puts the block back as `before` has it: the aux records as they were read, so that the old copy
// is in use again, or the old bytes, each by the one put-back rule. 0, or the status of the step
// that failed: then `held` says which drives hold: the new ones (kNewInForce), the old copy still
// in use, a damaged or an unproven one, or which could not be read.
int PutBackNVMeBootDeviceEntries(const DeviceRecord& port, const NvmeBlockBefore& before,
                                 Held& held);

}  // namespace kavu
