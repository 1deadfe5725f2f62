#include "tables/block_fitters.h"

#include "frame/checksum.h"
#include "frame/log.h"
#include "tables/layouts.h"

namespace kavu {
namespace {

constexpr int kBlockInvalid = 22;

constexpr size_t kChecksumOffset = 8;
constexpr size_t kLengthOffset = 12;  // in 32-bit words
constexpr size_t kVendorIdOffset = 16;
constexpr size_t kDeviceIdOffset = 18;
constexpr size_t kSecondDeviceIdOffset = 264;
constexpr size_t kSecondVendorIdOffset = 266;

// The traces of the preload and FC blocks sum this many words, whatever the block's length says.
constexpr size_t kTracedWords = 32768;

struct Block {
  uint32_t signature;
  const char* failure;
  bool repeats_ids = false;
  bool traces_own_length = false;
};

int Fit(const Block& kind, ByteWriter block, SubsystemIds ids) {
  const size_t length = size_t{block.U32(kLengthOffset).value_or(0)} * sizeof(uint32_t);
  const size_t last_id = kind.repeats_ids ? kSecondVendorIdOffset : kDeviceIdOffset;
  const size_t traced = kind.traces_own_length ? length : kTracedWords * sizeof(uint32_t);
  Trace("Configuration block of %zu bytes sums to 0x%x", traced, Sum32(block.Clip(0, traced)));
  if (block.U32(0) != kind.signature || !block.U16(last_id) || length > block.size()) {
    Trace("%s", kind.failure);
    return kBlockInvalid;
  }
  block.PutU16(kVendorIdOffset, ids.vendor);
  block.PutU16(kDeviceIdOffset, ids.device);
  if (kind.repeats_ids) {
    block.PutU16(kSecondDeviceIdOffset, ids.device);
    block.PutU16(kSecondVendorIdOffset, ids.vendor);
  }
  return Seal32(block, kChecksumOffset, 0, length);
}

}  // namespace

int UpdateFWAPreloadBuffer(ByteWriter block, SubsystemIds ids) {
  return Fit({signature::kZoltPreload, "UpdateFWAPreloadBuffer: FWA preload validation failed!"},
             block, ids);
}

int UpdateFBCBuffer(ByteWriter block, SubsystemIds ids) {
  const BoardConfigLayout& layout = *FindBoardConfigLayout(kChipZolt);
  const Block board = {layout.header_signature, "UpdateFBCBuffer: FBC validation failed!"};
  const Block serdes = {layout.serdes_signature, "UpdateFBCBuffer: FC Serdes validation failed!"};
  if (const int status = Fit(board, block, ids)) return status;
  return Fit(serdes, block.Clip(layout.serdes_offset), ids);
}

int UpdatePEPBrdCfgBuffer(ByteWriter block, SubsystemIds ids) {
  return Fit({.signature = signature::kZoltPepConfig,
              .failure = "UpdatePEPBrdCfgBuffer: validation failed!",
              .repeats_ids = true,
              .traces_own_length = true},
             block, ids);
}

}  // namespace kavu
