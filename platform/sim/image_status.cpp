#include "sim/image_status.h"

namespace sim {
namespace {

namespace region = zdm::region;

constexpr size_t kRecordSize = 16;
constexpr size_t kGenerationAt = 1;
constexpr size_t kVersionAt = 3;
constexpr size_t kComponentsAt = 5;
constexpr size_t kChecksumAt = 8;
constexpr size_t kSignatureAt = 12;

constexpr uint32_t kFennoImageStatusSignature = 0xFACEFADE;
constexpr uint32_t kZoltImageStatusSignature = 0xFACEFADF;
constexpr uint32_t kAuxImageStatusSignature = 0xFACEFAED;

uint32_t Signature(Family family, uint32_t code) {
  if (PrimaryCopy(code) == region::kAuxImageStatus) return kAuxImageStatusSignature;
  return family == Family::kZolt ? kZoltImageStatusSignature : kFennoImageStatusSignature;
}

// All zero for a record that is not valid.
struct Record {
  bool active;
  uint16_t generation;
  uint8_t components;
};

Record ReadRecord(const Flash& flash, Family family, uint32_t code) {
  const Bytes bytes = flash.Read(code, kRecordSize);
  if (Little(bytes, kSignatureAt, 4) != Signature(family, code) || WordSum(bytes, 4) != 0)
    return {};
  return {.active = (bytes[0] & 1) != 0,
          .generation = static_cast<uint16_t>(Little(bytes, kGenerationAt, 2)),
          .components = bytes[kComponentsAt]};
}

Bytes MakeRecord(const Card& card, uint32_t code) {
  const bool primary = PrimaryCopy(code) == code;
  const bool aux = PrimaryCopy(code) == region::kAuxImageStatus;
  const Value record =
      card.spec["flash"][aux ? "aux_status" : "image_status"][primary ? "primary" : "secondary"];
  Bytes bytes(kRecordSize);
  bytes[0] = record["active"].Flag(primary);
  PutLittle(bytes, kGenerationAt, 2, record["generation"].Number(primary ? 2 : 1));
  PutLittle(bytes, kVersionAt, 2, 1);
  PutLittle(bytes, kComponentsAt, 1, record["components"].Number());
  PutLittle(bytes, kSignatureAt, 4, Signature(card.chip.family, code));
  if (record["valid"].Flag(true)) Seal(bytes, kChecksumAt, 4);
  return bytes;
}

const FactoryContents kRecords({region::kImageStatus, region::kAuxImageStatus}, MakeRecord);

uint8_t Flag(bool secondary) { return secondary ? zdm::kSecondaryActive : zdm::kPrimaryActive; }

}  // namespace

zdm::ActiveRegions DecideActiveRegions(const Flash& flash, Family family) {
  const Record primary = ReadRecord(flash, family, region::kImageStatus);
  const Record secondary = ReadRecord(flash, family, region::kImageStatusSecondary);
  const bool tie = primary.active == secondary.active;
  const bool secondary_newer = tie && secondary.generation > primary.generation;
  zdm::ActiveRegions active{.ActiveGlobalRegions = Flag(tie ? secondary_newer : secondary.active)};
  if (family != Family::kZolt) return active;

  const Record aux = ReadRecord(flash, family, region::kAuxImageStatus);
  const Record secondary_aux = ReadRecord(flash, family, region::kAuxImageStatusSecondary);
  uint8_t components = secondary_newer ? 0xFF : 0;
  if (aux.active != secondary_aux.active)
    components = (aux.active ? aux : secondary_aux).components;
  for (uint8_t* flag :
       {&active.ActiveBoardConfig, &active.ActiveVpdNvram, &active.ActiveNpivConfig01,
        &active.ActiveNpivConfig23, &active.ActiveNVMeParameters}) {
    *flag = Flag(components & 1);
    components >>= 1;
  }
  return active;
}

}  // namespace sim
