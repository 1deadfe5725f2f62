#include "flash/image/nic_components.h"

#include "adapter/word_sums.h"
#include "flash/image/image_results.h"
#include "flash/image/table_checks.h"
#include "frame/checksum.h"
#include "frame/log.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr size_t kTrailerSize = 32;
// In a trailer and in the header of NIC firmware, the version follows the signature.
constexpr size_t kVersionField = 4;
constexpr size_t kNicFirmwareLengthField = 12;
constexpr uint32_t kNicFirmwareSignature = 0x40400003;

// How one trailer test words its outcome.
struct TrailerTexts {
  const char* name;
  const char* after_version = "\n";
  const char* after_failure = ".\n";
};

struct TrailerKind {
  const char* title;  // in the names of its validators
  const char* noun;   // in the lines of its trailer tests
  uint32_t signature;
  size_t fixed_size;
  ComponentVersionPair FlashImageVersionRecord::*field;
  TrailerTexts fixed;
  TrailerTexts sized;
  const char* unmapped = "Fialed to map Bootloader into buffer.";
  bool traces_place = false;
};

constexpr TrailerKind kBootloader = {.title = "Bootloader",
                                     .noun = "Bootloader",
                                     .signature = 0x40400002,
                                     .fixed_size = 0x20000,
                                     .field = &FlashImageVersionRecord::Bootloader,
                                     .fixed = {"ValidateBootloader"},
                                     .sized = {"ValidateBootloaderGeneric"}};
constexpr TrailerKind kCrbInit = {.title = "CRBinit",
                                  .noun = "CRBinit",
                                  .signature = 0x40400000,
                                  .fixed_size = 0x4000,
                                  .field = &FlashImageVersionRecord::CrbInit,
                                  .fixed = {"ValidateCRBinit"},
                                  .sized = {"ValidateCRBinit"},
                                  .unmapped = "Failed to map CRBinit into buffer.",
                                  .traces_place = true};
constexpr TrailerKind kPegtune = {
    .title = "Pegtune",
    .noun = "pegtune",
    .signature = 0x40400001,
    .fixed_size = 0x20000,
    .field = &FlashImageVersionRecord::Pegtune,
    .fixed = {.name = "ValidatePegtune", .after_version = "", .after_failure = "!"},
    .sized = {"ValidatePegtuneGeneric"}};

// The version in the trailer that ends the first `size` bytes, if that is signed.
std::optional<Version3> ReadTrailer(const TrailerKind& kind, const char* caller, ByteView bytes,
                                    size_t size) {
  if (size < kTrailerSize || size > bytes.size()) return std::nullopt;
  const ByteView trailer = bytes.Clip(size - kTrailerSize);
  if (kind.traces_place) Trace("%s: Signature=0x%x", caller, *trailer.U32(0));
  if (trailer.U32(0) != kind.signature) return std::nullopt;
  HLPR_Sum32(bytes, size / sizeof(uint32_t));
  return trailer.Array<3>(kVersionField);
}

bool TestTrailer(const TrailerKind& kind, const TrailerTexts& texts, ByteView bytes, size_t size,
                 FlashImageVersionRecord& versions) {
  const auto version = ReadTrailer(kind, texts.name, bytes, size);
  if (!version) {
    Trace("%s: [ERROR] %s Image validation failed%s", texts.name, kind.noun, texts.after_failure);
    return false;
  }
  StoreVersion((versions.*kind.field).New, *version);
  const auto [major, minor, sub_minor] = *version;
  Trace("%s: [Debug] %s Image version %d.%d.%d%s", texts.name, kind.noun, major, minor, sub_minor,
        texts.after_version);
  return true;
}

// Whether an R7N component that names a revision is for this adapter. Those before B0 have none.
bool NamesAdapterRevision(const ILTRegionEntry& entry, uint16_t chip_revision) {
  return entry.chip_revision == chip_revision && chip_revision >= kR7NB0Revision;
}

bool ValidateFixed(const TrailerKind& kind, const Component& component,
                   FlashImageVersionRecord& versions, uint16_t chip_revision) {
  const ILTRegionEntry& entry = component.entry;
  Trace("Validate%sImage: imageChipRev=0x%x.\n", kind.title, entry.chip_revision);
  if (entry.chip_revision != 0 && !NamesAdapterRevision(entry, chip_revision)) return true;
  if (kind.traces_place) {
    Trace("ValidateCRBinitImage: Region OffSet low=0x%x\n", static_cast<uint16_t>(entry.offset));
  }
  if (!component.in_image) {
    Trace("Validate%sImage: [ERROR] Chip Revision mismatched.\n", kind.title);
    return false;
  }
  if (TestTrailer(kind, kind.fixed, component.bytes, kind.fixed_size, versions)) return true;
  Trace("Validate%sImage: [ERROR] Unable to validate %s image.\n", kind.title, kind.title);
  return false;
}

bool ValidateSized(const TrailerKind& kind, const Component& component,
                   FlashImageVersionRecord& versions) {
  if (!component.in_image) {
    Trace("Validate%sImageGeneric: [ERROR] %s\n", kind.title, kind.unmapped);
    return false;
  }
  if (TestTrailer(kind, kind.sized, component.bytes, component.bytes.size(), versions)) return true;
  Trace("Validate%sImageGeneric: [ERROR] Unable to validate %s image.\n", kind.title, kind.title);
  return false;
}

bool IsIntactNicFirmware(ByteView firmware) {
  const auto length = firmware.U32(kNicFirmwareLengthField);
  if (firmware.U32(0) != kNicFirmwareSignature || !length) return false;
  HLPR_Sum32(firmware, *length / sizeof(uint32_t));
  const auto summed = firmware.Slice(0, *length);
  return summed && Sum32(*summed) == 0;
}

bool TestNicFirmware(const char* name, const char* after_failure, const Component& component,
                     FlashImageVersionRecord& versions) {
  if (!component.in_image) {
    Trace("ValidateR7NFirmwareImage: [ERROR] Fialed to map image into buffer.\n");
    return false;
  }
  if (!IsIntactNicFirmware(component.bytes)) {
    CoreTrace("%s: [ERROR] Firmware Image validation failed%s", name, after_failure);
    Trace("ValidateR7NFirmwareImage: [ERROR] Unable to validate firmware.\n");
    return false;
  }
  const Version3 version = *component.bytes.Array<3>(kVersionField);
  StoreVersion(versions.NicFirmware.New, version);
  CoreTrace("%s : [Debug] Firmware Image version %d.%d.%d", name, version[0], version[1],
            version[2]);
  return true;
}

}  // namespace

bool ValidateBootloaderImage(const Component& component, FlashImageVersionRecord& versions,
                             uint16_t chip_revision) {
  return ValidateFixed(kBootloader, component, versions, chip_revision);
}

bool ValidateCRBinitImage(const Component& component, FlashImageVersionRecord& versions,
                          uint16_t chip_revision) {
  return ValidateFixed(kCrbInit, component, versions, chip_revision);
}

bool ValidatePegtuneImage(const Component& component, FlashImageVersionRecord& versions,
                          uint16_t chip_revision) {
  return ValidateFixed(kPegtune, component, versions, chip_revision);
}

bool ValidateR7NFirmwareImage(const Component& component, FlashImageVersionRecord& versions,
                              uint16_t chip_revision) {
  const ILTRegionEntry& entry = component.entry;
  Trace("ValidateR7NFirmwareImage: Adapter Chip Revision=0x%x.\n", chip_revision);
  Trace("ValidateR7NFirmwareImage: Region No=0x%x ChipRev=0x%x.\n", entry.region,
        entry.chip_revision);
  const bool is_firmware =
      entry.region == zdm::region::kR7nB0Firmware || entry.region == zdm::region::kNicFirmware;
  if (entry.chip_revision != 0 && !(is_firmware && NamesAdapterRevision(entry, chip_revision))) {
    return true;
  }
  return TestNicFirmware("ValidateR7NFirmware", "!", component, versions);
}

bool ValidateBootloaderImageGeneric(const Component& component, FlashImageVersionRecord& versions) {
  return ValidateSized(kBootloader, component, versions);
}

bool ValidateCRBinitImageGeneric(const Component& component, FlashImageVersionRecord& versions) {
  return ValidateSized(kCrbInit, component, versions);
}

bool ValidatePegtuneImageGeneric(const Component& component, FlashImageVersionRecord& versions) {
  return ValidateSized(kPegtune, component, versions);
}

bool ValidateNicFirmwareImage(const Component& component, FlashImageVersionRecord& versions) {
  return TestNicFirmware("ValidateNicFirmware", ".", component, versions);
}

int GetAdapterCRBinitVersion(ByteView region, FlashImageVersionRecord& versions) {
  const auto version = ReadTrailer(kCrbInit, "GetCRBinitVersion", region, kCrbInit.fixed_size);
  if (!version) {
    Trace("GetCRBinitVersion: CRBinit Image validation failed!");
    return kImageBadHeader;
  }
  StoreVersion(versions.CrbInit.Current, *version);
  const auto [major, minor, sub_minor] = *version;
  Trace("GetCRBinitVersion: CRBinit Image version %d.%d.%d", major, minor, sub_minor);
  return 0;
}

}  // namespace kavu
