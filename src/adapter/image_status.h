// The 16-byte records that say which image set, and which copy of each component, is active.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "adapter/flash_status.h"
#include "frame/buffer.h"
#include "frame/bytes.h"
#include "inventory/chip_type.h"

namespace kavu {

using ImageStatusRecord = std::array<uint8_t, 16>;

inline constexpr uint32_t kFennoImageStatusSignature = 0xFACEFADE;
inline constexpr uint32_t kZoltImageStatusSignature = 0xFACEFADF;
inline constexpr uint32_t kAuxImageStatusSignature = 0xFACEFAED;

// The bits of an aux record's bitmap. A set bit means that the secondary copy is active.
enum AuxComponent : uint8_t {
  kAuxBoardConfig = 0x01,
  kAuxVpdNvram = 0x02,
  kAuxNpivConfig01 = 0x04,
  kAuxNpivConfig23 = 0x08,
  kAuxNvmeParameters = 0x10,
};

// The fields of the record at the start of a view; 0 where the view is too short.
uint32_t CoreGetImageStatusSignature(ByteView record);
bool CoreGetImageStatusMask(ByteView record);
uint16_t CoreGetImageStatusGenerationNumber(ByteView record);
uint16_t CoreGetImageStatusVersion(ByteView record);
uint8_t CoreGetImageStatusComponentsBitMap(ByteView record);
uint8_t CoreGetImageStatusToolId(ByteView record);
uint32_t CoreGetImageStatusCheckSum(ByteView record);
// One bit of the bitmap; bit numbers count modulo 32.
bool CoreGetAuxImageStatusComponentsBitMap(ByteView record, unsigned bit);
// The bitmap, traced.
uint8_t getAuxImageStatusBitMap(ByteView record);
// One bit of the bitmap, traced; 255 for a bit number above 7.
uint8_t getAuxiliaryComponentBitmapMask(ByteView record, int bit);
// A copy of the record at the start of a region.
std::optional<ImageStatusRecord> getImageStatusHeader(ByteView region);

// Whether the record has this signature and its words sum to 0.
bool CoreIsImageStatusRegionValid(ByteView record, uint32_t signature);
// Seals the block. 0 when the checksum at `offset` was right already, else the new checksum.
uint32_t validateImageStatusChecksum(ByteWriter block, size_t offset);

// What a record says. An invalid record says 0 throughout.
struct ImageStatus {
  bool active = false;
  uint16_t generation = 0;
  uint8_t components = 0;
  uint8_t tool_id = 0;
};

// These two leave the other bytes as they are, and seal the record.
void MarkImageStatusActive(ByteWriter record, uint16_t generation);
void MarkImageStatusInactive(ByteWriter record);
// The fields that only aux records have. Seal the record afterwards.
void SetAuxImageStatusFields(ByteWriter record, uint8_t components, uint8_t tool_id);

// Signs and seals a fresh Fenno record; that of set 1 is marked active.
void resetImageStatusHeader(ByteWriter record, int set);
// The same for a Zolt record.
void resetZoltImageStatusHeader(ByteWriter record, int set, bool aux);

// Where a pair of records lies, and how it is signed.
struct StatusPairPlace {
  uint32_t primary_region;
  uint32_t secondary_region;
  std::optional<uint32_t> signature;  // without one, the records are never evaluated
};

// The records of the image sets on a chip, and those of the components.
StatusPairPlace ImageStatusPlace(ChipType chip);
StatusPairPlace AuxImageStatusPlace();

// One record, in the block with which it is read and written.
struct StatusBlock {
  uint32_t region = 0;
  Buffer bytes;
  ImageStatus status;
};

struct StatusPair {
  StatusBlock primary;
  StatusBlock secondary;

  // A mask that only one record has decides; otherwise the later generation, the primary on a tie.
  bool SecondaryIsActive() const;
};

// 0, kCoreNoMemory, or `unreadable`. Failures are traced under the name `caller`.
int ReadStatusPair(const char* caller, const DeviceRecord& port, const StatusPairPlace& place,
                   int unreadable, StatusPair& pair);

}  // namespace kavu
