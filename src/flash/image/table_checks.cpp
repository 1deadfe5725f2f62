#include "flash/image/table_checks.h"

#include <algorithm>

#include "flash/image/card_types.h"
#include "flash/image/image_results.h"
#include "frame/log.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using namespace zdm::region;

constexpr uint16_t kNewestTableVersion = 5;
// The first revision that takes firmware from the general NIC firmware region.
constexpr uint16_t kR7NB1Revision = 0x58;
constexpr uint16_t kBrantleCardType = 2;

constexpr uint32_t kOnlineRegions[] = {
    kSignature,    kBootCode,    kMpiFirmware,          kPepFirmware, kTrunkingPepFirmwareSecondary,
    kRiscFirmware, kImageStatus, kImageStatusSecondary, kVpd0,        kVpd1,
    kVpd2,         kVpd3};
constexpr size_t kFennoSlots = 14;
constexpr size_t kZoltSlots = 20;

// The regions that suit every chip revision.
constexpr uint32_t kAnyRevisionRegions[] = {0,
                                            kRiscFirmware,
                                            kBootCode,
                                            kBootCodeExpansion,
                                            kFirmwarePreload,
                                            kVpd0,
                                            kVpd1,
                                            kNicBootCode,
                                            kIscsiBootCode,
                                            kTrunkingPepFirmware,
                                            kBootLoader,
                                            kPegTune,
                                            kImageStatus,
                                            kImageStatusSecondary,
                                            kSignature,
                                            kFcoeBootCode,
                                            kFcoeFirmware,
                                            kFcBoardConfig,
                                            kPepBoardConfig,
                                            kPepSoftRom,
                                            kMpiFirmware,
                                            kVpd2,
                                            kVpd3,
                                            kExtendedMpiFirmware,
                                            kExtendedMpiFirmwareSecondary,
                                            kMpiSoftRom,
                                            kPcieSerdes,
                                            kFcSoftRom,
                                            kVpd0Secondary,
                                            kVpd1Secondary,
                                            kVpd2Secondary,
                                            kVpd3Secondary};

// Fills the list up to `slots` with empty ones, and traces it.
std::vector<uint32_t> Slots(const char* name, std::vector<uint32_t> regions, size_t slots = 0) {
  regions.resize(std::max(slots, regions.size()));
  for (size_t i = 0; i < regions.size(); ++i) Trace("%s: %zu: 0x%x", name, i, regions[i]);
  return regions;
}

void TraceHeader(const char* name, ByteView table) {
  const ILTHeader header = ReadILTHeader(table);
  Trace("%s: Header size=%d version=%d length=%d checksum=0x%x image version=%s", name,
        ILT_Header_GetImageHeaderSize(table), header.table_version, header.table_length,
        header.checksum, ILT_Header_GetImageVersion(table).c_str());
}

int CheckSignature(const char* name, ByteView table) {
  if (ILT_Header_CompareSignature(table)) return 0;
  Trace("%s: ILT signature not match!", name);
  return kIltBadSignature;
}

int CheckVersion(const char* name, ByteView table) {
  if (ILT_Header_IsTableVersionMatched(table, kNewestTableVersion)) return 0;
  Trace("%s: ILT table version not match!", name);
  return kIltUnknownVersion;
}

int CheckExtent(const char* name, ByteView image) {
  const ILTHeader header = ReadILTHeader(image);
  // The lists follow the entries, so those are inside the image when the lists are.
  if (header.entry_count != 0 && header.table_length <= image.size() && ReadCardTypeLists(image)) {
    return 0;
  }
  Trace("%s: ILT is empty or reaches past the image!", name);
  return kIltWrongImage;
}

struct HeaderCheck {
  const char* name;
  std::vector<uint32_t> (*regions_to_update)(uint16_t chip_revision);
  bool traces_entries = false;
  const char* revision_failure = "Failed";
};

// Whether the region is absent from the file, or there for this revision. A region that is there
// joins `to_update`.
int CheckRegion(const HeaderCheck& check, ByteView table, uint32_t region, uint16_t revision,
                std::vector<uint32_t>& to_update) {
  const size_t count = ILT_Header_GetNumOfRegionEntries(table);
  bool refused = false;
  for (size_t i = 0; i + 1 < count; ++i) {
    const auto entry = ILT_Region_GetRegionByIndex(table, i);
    if (!entry) {
      Trace("%s: Unable to read ILT from MBI image file!", check.name);
      return kIltUnreadableEntry;
    }
    if (check.traces_entries) {
      Trace("%s: Region 0x%x card type=0x%x offset=0x%x length=0x%x", check.name, entry->region,
            entry->card_types, entry->offset, entry->size);
    }
    if (entry->region != region) continue;
    const int status = ValidateImageChipRevision(*entry, revision);
    if (status == 0) {
      Trace("%s: Region 0x%x of chip revision 0x%x is to be updated (adapter 0x%x)", check.name,
            region, entry->chip_revision, revision);
      to_update.push_back(region);
      return 0;
    }
    Trace("%s: Skipping region 0x%x with status=%d", check.name, region, status);
    refused = true;
  }
  if (!refused) return 0;
  Trace("%s: %s with status=%d", check.name, check.revision_failure, kIltWrongChipRevision);
  return kIltWrongChipRevision;
}

int CheckCardType(const char* name, ByteView table, uint16_t ssdid, uint16_t ssvid) {
  const auto lists = ReadCardTypeLists(table);
  Trace("%s: %zu card type lists", name, lists->size());
  for (const ILTCardTypeList& list : *lists) {
    Trace("%s: Card type 0x%x has %zu entries", name, list.card_type, list.entries.size());
  }
  if (!ILT_CardTypeList_SearchSignatureInDefaultCardList(table, ssdid, ssvid)) {
    Trace("%s: No matching card type (Signature not OK)", name);
    return kIltWrongImage;
  }
  const uint16_t card_type = ILT_CardTypeList_GetMyCardTypeFromCardList(table, ssdid, ssvid);
  if (card_type == kNoCardType) {
    Trace("%s: No matching card type!", name);
    return kIltWrongImage;
  }
  Trace("%s: Current card type=0x%x", name, card_type);
  return 0;
}

// Without a list of regions to update, the table version is not checked either.
int CheckHeader(const HeaderCheck& check, uint16_t ssdid, uint16_t ssvid, ByteView image,
                uint16_t revision) {
  CoreTrace("%s: Adapter chip revision=0x%x", check.name, revision);
  if (image.size() < kIltHeaderSize) {
    Trace("%s: Image buffer too small", check.name);
    return kIltWrongImage;
  }
  if (const int status = CheckSignature(check.name, image)) return status;
  if (const int status = CheckExtent(check.name, image)) return status;
  TraceHeader(check.name, image);
  if (check.regions_to_update != nullptr) {
    if (const int status = CheckVersion(check.name, image)) return status;
    std::vector<uint32_t> to_update;
    for (const uint32_t region : check.regions_to_update(revision)) {
      if (region == 0) continue;
      if (const int status = CheckRegion(check, image, region, revision, to_update)) return status;
    }
    for (size_t i = 0; i < to_update.size(); ++i) {
      Trace("%s: Region to update %zu: 0x%x", check.name, i, to_update[i]);
    }
  }
  return CheckCardType(check.name, image, ssdid, ssvid);
}

std::optional<ILTRegionEntry> FirstEntryFor(ByteView table, uint32_t region) {
  for (const ILTRegionEntry& entry : ILTComponentEntries(table)) {
    if (entry.region == region) return entry;
  }
  return std::nullopt;
}

int CountSequence(const char* name, ByteView table, UpdateSequence sequence, uint16_t revision,
                  bool counts = true) {
  CoreTrace("%s: Adapter chip revision=0x%x", name, revision);
  Trace("%s: Sequence size=%zu", name, sequence.size());
  if (const int status = CheckSignature(name, table)) return status;
  if (const int status = CheckVersion(name, table)) return status;
  TraceHeader(name, table);
  int matched = 0;
  for (size_t i = 0; counts && i + 1 < sequence.size(); ++i) {
    if (FirstEntryFor(table, sequence[i])) ++matched;
  }
  Trace("%s: numberOfMatchedRegion=%d, max seq size=%zu", name, matched, sequence.size());
  return 0;
}

const char* PepFirmwareKind(const ILTRegionEntry& entry) {
  if (entry.card_types < kBrantleCardType) return "Fenno";
  return entry.card_types == kBrantleCardType ? "Brantle" : "neither Fenno nor Brantle";
}

int RevisionStatus(const ILTRegionEntry& entry, uint16_t adapter) {
  const bool for_any = entry.chip_revision == 0;
  const int same_revision = entry.chip_revision == adapter ? 0 : kComponentWrongRevision;
  switch (entry.region) {
    case kPepFirmware:
      CoreTrace("ValidateImageChipRevision: PEP firmware for %s", PepFirmwareKind(entry));
      return 0;
    case kCrbInit:
      if (for_any) return 0;
      return adapter == 0 ? kBadCrbInit : same_revision;
    case kR7nB0Firmware:
      if (adapter != kR7NB0Revision) return for_any ? kBadNicFirmware : kComponentWrongRevision;
      return HwRevComapre(adapter, entry.chip_revision) ? 0 : kBadNicFirmware;
    case kNicFirmware:
      if (for_any) return 0;
      return adapter < kR7NB1Revision ? kBadNicFirmware : same_revision;
    case kMiniDumpTemplates:
      return for_any ? 0 : kBadMiniDumpTemplate;
    case kResetSequence:
      return for_any ? 0 : kBadResetSequence;
    default:
      return std::count(std::begin(kAnyRevisionRegions), std::end(kAnyRevisionRegions),
                        entry.region) != 0
                 ? 0
                 : kComponentWrongRevision;
  }
}

}  // namespace

std::vector<uint32_t> ILT_InitR7NRegionsToUpdate(uint16_t chip_revision) {
  const uint32_t firmware = chip_revision == kR7NB0Revision ? kR7nB0Firmware : kNicFirmware;
  return Slots(__func__, {kBootCode, kIscsiBootCode, kNicBootCode, kCrbInit, kBootLoader, kPegTune,
                          firmware, kAdapterVpd});
}

std::vector<uint32_t> ILT_InitKesraRegionsToUpdate(uint16_t) {
  return Slots(__func__,
               {kBootCode, kNicBootCode, kFcoeBootCode, kIscsiBootCode, kCrbInit, kBootLoader,
                kPegTune, kFcoeFirmware, kRiscFirmware, kNicFirmware, kAdapterVpd, kVpd0, kVpd1});
}

std::vector<uint32_t> ILT_InitPavonRegionsToUpdate(uint16_t) {
  return Slots(__func__, {kNicBootCode, kFcoeBootCode, kIscsiBootCode, kCrbInit, kBootLoader,
                          kPegTune, kResetSequence, kMiniDumpTemplates, kNicFirmware, kAdapterVpd});
}

std::vector<uint32_t> ILT_InitFennoSecuredOnlineRegionsToUpdate(uint16_t) {
  return Slots(__func__, {std::begin(kOnlineRegions), std::end(kOnlineRegions)}, kFennoSlots);
}

std::vector<uint32_t> ILT_InitZoltOnlineRegionsToUpdate(uint16_t) {
  return Slots(__func__, {std::begin(kOnlineRegions), std::end(kOnlineRegions)}, kZoltSlots);
}

int ValidateILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image, uint16_t chip_revision) {
  return CheckHeader(
      {.name = __func__,
       .regions_to_update = chip_revision != 0 ? ILT_InitR7NRegionsToUpdate : nullptr,
       .revision_failure = "ValidateImageChipRevision failed"},
      ssdid, ssvid, image, chip_revision);
}

int ValidateKesraILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image,
                                uint16_t chip_revision) {
  return CheckHeader({__func__, ILT_InitKesraRegionsToUpdate}, ssdid, ssvid, image, chip_revision);
}

int ValidatePavonILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image,
                                uint16_t chip_revision) {
  return CheckHeader({__func__, ILT_InitPavonRegionsToUpdate}, ssdid, ssvid, image, chip_revision);
}

int ValidateFennoILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image,
                                uint16_t chip_revision) {
  return CheckHeader({.name = __func__,
                      .regions_to_update = ILT_InitFennoSecuredOnlineRegionsToUpdate,
                      .traces_entries = true},
                     ssdid, ssvid, image, chip_revision);
}

int ValidateZoltILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image,
                               uint16_t chip_revision) {
  return CheckHeader({.name = __func__,
                      .regions_to_update = ILT_InitZoltOnlineRegionsToUpdate,
                      .traces_entries = true},
                     ssdid, ssvid, image, chip_revision);
}

int ValidateILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                    uint16_t chip_revision) {
  return CountSequence(__func__, table, sequence, chip_revision, chip_revision != 0);
}

int ValidateKesraILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                         uint16_t chip_revision) {
  return CountSequence(__func__, table, sequence, chip_revision);
}

int ValidatePavonILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                         uint16_t chip_revision) {
  return CountSequence(__func__, table, sequence, chip_revision);
}

int ValidateFennoILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                         uint16_t chip_revision) {
  return CountSequence(__func__, table, sequence, chip_revision);
}

int ValidateZoltILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                        uint16_t chip_revision) {
  return CountSequence(__func__, table, sequence, chip_revision);
}

int ValidateILTRegionLen(ByteView table, uint32_t region, uint32_t flash_size) {
  const auto entry = FirstEntryFor(table, region);
  if (!entry) return 0;
  CoreTrace("ValidateILTRegionLen: Region 0x%x offset=0x%x", region, entry->offset);
  if (entry->size <= flash_size) return 0;
  Trace("ValidateILTRegionLen: Incorrect region size!!!");
  return kComponentTooLarge;
}

int ValidateImageChipRevision(const ILTRegionEntry& entry, uint16_t chip_revision) {
  const int status = RevisionStatus(entry, chip_revision);
  CoreTrace("ValidateImageChipRevision: Region 0x%x of chip revision 0x%x on 0x%x: %d",
            entry.region, entry.chip_revision, chip_revision, status);
  return status;
}

}  // namespace kavu
