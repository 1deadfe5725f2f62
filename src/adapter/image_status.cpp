#include "adapter/image_status.h"

#include <utility>

#include "adapter/word_sums.h"
#include "frame/bits.h"
#include "frame/checksum.h"
#include "frame/log.h"
#include "inventory/records.h"
#include "zdm/flash.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kMaskField = 0;
constexpr size_t kGenerationField = 1;
constexpr size_t kVersionField = 3;
constexpr size_t kBitmapField = 5;
constexpr size_t kToolIdField = 7;
constexpr size_t kChecksumField = 8;
constexpr size_t kSignatureField = 12;
constexpr size_t kRecordSize = sizeof(ImageStatusRecord);
constexpr uint8_t kActiveBit = 0x01;
constexpr size_t kStatusBlockSize = 0x10000;

void Seal(ByteWriter record) {
  CoreCalculateChecksum32(record.Clip(0, kRecordSize), kChecksumField);
}

void ResetRecord(const char* name, ByteWriter record, int set, uint32_t signature) {
  Trace("%s: set=%d signature=0x%X", name, set, signature);
  if (set == zdm::kPrimaryActive) {
    record.PutU8(kMaskField, kActiveBit);
    record.PutU8(kGenerationField, 1);
  }
  record.PutU32(kSignatureField, signature);
  Seal(record);
}

ImageStatus Evaluate(const char* caller, ByteView record, std::optional<uint32_t> signature) {
  if (!signature || !CoreIsImageStatusRegionValid(record, *signature)) return {};
  const uint16_t version = CoreGetImageStatusVersion(record);
  CoreTrace("%s: Image status version %d.%d", caller, HLPR_GetByte0(version),
            HLPR_GetByte1(version));
  return {.active = CoreGetImageStatusMask(record),
          .generation = CoreGetImageStatusGenerationNumber(record),
          .components = CoreGetImageStatusComponentsBitMap(record),
          .tool_id = CoreGetImageStatusToolId(record)};
}

}  // namespace

uint32_t CoreGetImageStatusSignature(ByteView record) {
  return record.U32(kSignatureField).value_or(0);
}

bool CoreGetImageStatusMask(ByteView record) {
  return (record.U8(kMaskField).value_or(0) & kActiveBit) != 0;
}

uint16_t CoreGetImageStatusGenerationNumber(ByteView record) {
  return record.U16(kGenerationField).value_or(0);
}

uint16_t CoreGetImageStatusVersion(ByteView record) {
  return record.U16(kVersionField).value_or(0);
}

uint8_t CoreGetImageStatusComponentsBitMap(ByteView record) {
  return record.U8(kBitmapField).value_or(0);
}

uint8_t CoreGetImageStatusToolId(ByteView record) { return record.U8(kToolIdField).value_or(0); }

uint32_t CoreGetImageStatusCheckSum(ByteView record) {
  return record.U32(kChecksumField).value_or(0);
}

bool CoreGetAuxImageStatusComponentsBitMap(ByteView record, unsigned bit) {
  constexpr unsigned kWordBits = 32;
  return bit_tst(CoreGetImageStatusComponentsBitMap(record), bit % kWordBits);
}

uint8_t getAuxImageStatusBitMap(ByteView record) {
  const uint8_t bitmap = CoreGetImageStatusComponentsBitMap(record);
  Trace("getAuxImageStatusBitMap: bitmap=0x%x", bitmap);
  return bitmap;
}

uint8_t getAuxiliaryComponentBitmapMask(ByteView record, int bit) {
  return static_cast<uint8_t>(findbit(getAuxImageStatusBitMap(record), bit));
}

std::optional<ImageStatusRecord> getImageStatusHeader(ByteView region) {
  Trace("getImageStatusHeader: signature=0x%X", CoreGetImageStatusSignature(region));
  return region.Array<kRecordSize>(0);
}

bool CoreIsImageStatusRegionValid(ByteView record, uint32_t signature) {
  return record.U32(kSignatureField) == signature &&
         CoreValidateChecksum32(record.Clip(0, kRecordSize)) == 0;
}

uint32_t validateImageStatusChecksum(ByteWriter block, size_t offset) {
  const auto stored = block.U32(offset);
  const uint32_t checksum = ComputeChecksum32(block, offset, true);
  return stored == checksum ? 0 : checksum;
}

void MarkImageStatusActive(ByteWriter record, uint16_t generation) {
  record.PutU8(kMaskField, record.U8(kMaskField).value_or(0) | kActiveBit);
  record.PutU16(kGenerationField, generation);
  Seal(record);
}

void MarkImageStatusInactive(ByteWriter record) {
  record.PutU8(kMaskField, record.U8(kMaskField).value_or(0) & ~kActiveBit);
  Seal(record);
}

void SetAuxImageStatusFields(ByteWriter record, uint8_t components, uint8_t tool_id) {
  record.PutU8(kBitmapField, components);
  record.PutU8(kToolIdField, tool_id);
}

void resetImageStatusHeader(ByteWriter record, int set) {
  ResetRecord("resetImageStatusHeader", record, set, kFennoImageStatusSignature);
}

void resetZoltImageStatusHeader(ByteWriter record, int set, bool aux) {
  ResetRecord("resetZoltImageStatusHeader", record, set,
              aux ? kAuxImageStatusSignature : kZoltImageStatusSignature);
}

StatusPairPlace ImageStatusPlace(ChipType chip) {
  StatusPairPlace place = {zdm::region::kImageStatus, zdm::region::kImageStatusSecondary};
  if (chip == kChipFenno) place.signature = kFennoImageStatusSignature;
  if (chip == kChipZolt) place.signature = kZoltImageStatusSignature;
  return place;
}

StatusPairPlace AuxImageStatusPlace() {
  return {zdm::region::kAuxImageStatus, zdm::region::kAuxImageStatusSecondary,
          kAuxImageStatusSignature};
}

bool StatusPair::SecondaryIsActive() const {
  if (primary.status.active != secondary.status.active) return secondary.status.active;
  return secondary.status.generation > primary.status.generation;
}

int ReadStatusPair(const char* caller, const DeviceRecord& port, const StatusPairPlace& place,
                   int unreadable, StatusPair& pair) {
  pair.primary.region = place.primary_region;
  pair.secondary.region = place.secondary_region;
  for (StatusBlock* block : {&pair.primary, &pair.secondary}) {
    auto bytes = Buffer::Allocate(kStatusBlockSize);
    if (!bytes) {
      CoreTrace("%s: Unable to allocate memory!", caller);
      return kCoreNoMemory;
    }
    const zdm::Status status =
        ZDGetOptionRomEx(port.handle, 0, bytes->data(), bytes->size(), block->region);
    if (status != zdm::kOk) {
      CoreTrace("%s: Flash Region 0x%x Error 0x%x (%s)", caller, block->region, status,
                ZDGetErrorString(status));
      return unreadable;
    }
    block->bytes = std::move(*bytes);
    block->status = Evaluate(caller, block->bytes, place.signature);
  }
  return 0;
}

}  // namespace kavu
