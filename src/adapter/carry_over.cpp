/*
 * Copies an adapter's own settings from the image it holds into a new one, then renews the new
 * image's checksum, which the copied bytes would otherwise spoil. The board configuration is one
 * block with fixed offsets, a few fields per port and a 32-bit checksum. The option ROM is a chain
 * of images, walked one by one, in which BIOS images get the defaults and the subsystem id and are
 * sealed with an 8-bit sum.
 */
#include "adapter/carry_over.h"

#include <optional>
#include <string_view>

#include "adapter/flash_status.h"
#include "adapter/rom_layout.h"
#include "adapter/word_sums.h"
#include "frame/checksum.h"
#include "frame/log.h"
#include "inventory/records.h"

namespace kavu {
namespace {

// The Fibre Channel board configuration.
constexpr std::string_view kBoardSignature = "CBF(";
constexpr size_t kVersionOffset = 4;
constexpr size_t kChecksumOffset = 8;
constexpr size_t kWordCountOffset = 12;
constexpr size_t kSsvidOffset = 16;
constexpr size_t kSsdidOffset = 18;
constexpr size_t kPollTimeOffset = 448;
constexpr size_t kPollFlagsOffset = 449;
constexpr uint8_t kPollEnabled = 0x01;
constexpr size_t kPortCount = 4;
constexpr size_t kPortStride = 960;
constexpr size_t kBbCreditOffset = 818;
constexpr uint8_t kBbCreditFecMirror = 0x80;
constexpr size_t kFecOffset = 822;
constexpr uint8_t kFecEnabled = 0x02;
// 822 + 3 * 960 + 1 = 3703 bytes, just enough to hold the FEC byte of the fourth port, the
// furthest one touched. Carry and CarryBoardSettings dereference their reads without a test and
// rely on this.
constexpr size_t kMinBoardSize = kFecOffset + (kPortCount - 1) * kPortStride + 1;

void TraceBoardHeader(const char* which, ByteView image) {
  // A word past the end is traced as 0, so this can run before the sizes are checked.
  const auto word = [&](size_t offset) { return image.U32(offset).value_or(0); };
  const uint32_t version = word(kVersionOffset);
  CoreTrace(
      "CorePreserveFCBrdCfgData: %s Signature=0x%x Version=%d.%d.%d.%d Length=%u Checksum=0x%x",
      which, word(0), HLPR_GetByte3(version), HLPR_GetByte2(version), HLPR_GetByte1(version),
      HLPR_GetByte0(version), word(kWordCountOffset), word(kChecksumOffset));
}

// Gives the bits of `mask` in one byte the values that they have in `value`.
void Carry(const char* what, ByteWriter image, size_t offset, uint8_t value, uint8_t mask = 0xFF) {
  // With the mask 0x01, an old byte 0xF4 and a value 0x01 give 0xF5: the new image keeps its other
  // seven bits.
  image.PutU8(offset, (*image.U8(offset) & ~mask) | (value & mask));
  CoreTrace("CorePreserveFCBrdCfgData: %s (offset %zu)=0x%02x", what, offset, *image.U8(offset));
}

void CarryBoardSettings(ByteView current, ByteWriter update) {
  Carry("SFP poll time", update, kPollTimeOffset, *current.U8(kPollTimeOffset));
  Carry("SFP polling", update, kPollFlagsOffset, *current.U8(kPollFlagsOffset), kPollEnabled);
  for (size_t port = 0; port < kPortCount; ++port) {
    const size_t bb_credit_at = kBbCreditOffset + port * kPortStride;
    const size_t fec_at = kFecOffset + port * kPortStride;
    const uint8_t fec = *current.U8(fec_at);
    // The top bit of the credit byte follows the FEC bit: with FEC on, a credit byte 0x05 is
    // stored as 0x85, and with FEC off 0x85 is stored as 0x05.
    const uint8_t mirror = fec & kFecEnabled ? kBbCreditFecMirror : 0;
    Carry("BB credit recovery", update, bb_credit_at,
          (*current.U8(bb_credit_at) & ~kBbCreditFecMirror) | mirror);
    Carry("FEC", update, fec_at, fec, kFecEnabled);
  }
}

int SkipImage(const char* which, size_t length) {
  CoreLogMessage(kLogError, "Skipping %s image with length %d.\n", which, static_cast<int>(length));
  return kCoreFailure;
}

// Whether the id had to be changed.
bool CarrySubsystemId(ByteView current, ByteWriter image) {
  const auto id = current.U16(kBiosSsvidOffset);
  return current.Matches(kBiosSsvidTagOffset, kBiosSsvidTag) &&
         image.Matches(kBiosSsvidTagOffset, kBiosSsvidTag) && id &&
         id != image.U16(kBiosSsvidOffset) && image.PutU16(kBiosSsvidOffset, *id);
}

std::optional<size_t> FindDefaults(ByteView bytes) {
  const size_t tag = bytes.Chars().find(kBiosDefaultsTag);
  if (tag == std::string_view::npos) return std::nullopt;
  return tag + kBiosDefaultsOffsetInTag;
}

// `rest` runs from the start of a BIOS image to the end of the chain.
int CarryIntoBios(const char* which, ByteView current, ByteWriter rest) {
  const size_t size = *rest.U8(kRomImageBlocks) * kRomBlockSize;
  CoreTrace("%s BIOS Image size is %d.\n", which, static_cast<int>(size));
  const auto image = rest.Slice(0, size);
  if (!image || image->empty()) return SkipImage(which, size);

  const auto from = FindDefaults(current);
  const auto to = FindDefaults(rest);
  // Without a defaults tag on both sides nothing is copied, which is no failure: the subsystem id
  // is still carried.
  const bool has_defaults = from && to;
  if (has_defaults) {
    const auto defaults = current.Slice(*from, kBiosDefaultsSize);
    if (!defaults || !rest.Put(*to, *defaults)) return kCoreFailure;
  }
  // The call stands to the left of `||` so that it runs in either case; the other way round,
  // copied defaults would leave the id uncarried.
  if (CarrySubsystemId(current, *image) || has_defaults) {
    // Makes all bytes of the image add up to 0 modulo 256: if the others sum to 0x3A, the last one
    // becomes 0xC6.
    image->PutU8(size - 1, -Sum8(image->Clip(0, size - 1)));
  }
  return 0;
}

}  // namespace

int CorePreserveFCBrdCfgData(const DeviceRecord& port, ByteView current, ByteWriter update) {
  const auto refuse = [](const char* why) {
    CoreTrace("CorePreserveFCBrdCfgData: %s", why);
    return kCoreFailure;
  };
  if (port.chip_type() < kChipFenno) return refuse("Unsupported operation");
  TraceBoardHeader("Adapter", current);
  TraceBoardHeader("New", update);
  if (!current.Matches(0, kBoardSignature) || !update.Matches(0, kBoardSignature)) {
    return refuse("Signature not match!");
  }
  // The word count comes from the new image: 1024 words make 4096 bytes. An unreadable count
  // becomes 0, and the empty range then fails the test for the checksum's room.
  const auto summed = update.Slice(0, update.U32(kWordCountOffset).value_or(0) * sizeof(uint32_t));
  if (current.size() < kMinBoardSize || update.size() < kMinBoardSize || !summed ||
      !summed->Has(kChecksumOffset, sizeof(uint32_t))) {
    return refuse("Invalid image size!");
  }

  CarryBoardSettings(current, update);
  update.PutU16(kSsvidOffset, port.ssvid());
  update.PutU16(kSsdidOffset, port.ssdid());
  // The sum has to follow the edits above, which change the bytes it is taken over.
  CoreCalculateChecksum32(*summed, kChecksumOffset);
  const int result = CoreValidateChecksum32(*summed);
  if (result == 0) {
    CoreTrace("CorePreserveFCBrdCfgData: Checksum OK (%d).", result);
  } else {
    CoreTrace("CorePreserveFCBrdCfgData: Checksum error (%d)!", result);
  }
  return result;
}

int CorePreserveKTRDefaults(const DeviceRecord& port, ByteView current, ByteWriter update) {
  if (port.chip_type() < kChip2532) return kCoreFailure;
  for (const char* which = "initial";; which = "next") {
    const auto pointer = update.U16(kRomDataOffset);
    const auto pcir = pointer ? update.Slice(*pointer, kPcirIndicator + 1) : std::nullopt;
    if (!pcir) return kCoreFailure;
    const size_t length = *pcir->U16(kPcirImageLength) * kRomBlockSize;
    const bool is_last = (*pcir->U8(kPcirIndicator) & kLastImageBit) != 0;
    if (pcir->U8(kPcirCodeType) == static_cast<uint8_t>(CodeType::kBios)) {
      if (const int failure = CarryIntoBios(which, current, update)) return failure;
    }
    if (is_last) return 0;
    // A length of 0 would keep the walk on the same image forever, and one that reaches the end
    // leaves no next image to step to.
    if (length == 0 || length >= update.size()) return SkipImage(which, length);
    update = update.Clip(length);
  }
}

}  // namespace kavu
