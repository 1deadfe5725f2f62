#include "flash/analysis.h"

#include "flash/image/card_types.h"
#include "flash/image/component_report.h"
#include "flash/image/component_versions.h"
#include "flash/image/image_results.h"
#include "flash/image/image_validation.h"
#include "flash/image/table_checks.h"
#include "flash/image_file.h"
#include "flash/multiboot/generations.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"

namespace kavu {
namespace {

void PrintHeading(const char* title) {
  constexpr char kRule[] = "==============================";
  for (const char* line : {kRule, title, kRule}) vumoPrint("%s", line);
}

void PrintVersion(const char* label, ByteView version) {
  vumoPrint("%s: %s", label, FormatVersion(version, version.size(), VersionStyle::kPadded).c_str());
}

// Prints the versions of the image and of each component, and counts those that could be read.
int ReadImageComponents(ByteView image, const SubSystemInfo& adapter) {
  const ILTHeader header = ReadILTHeader(image);
  FlashComponentsVersionRecord versions = {
      .multiboot = header.image_version, .ffv = header.ffv, .build_date = header.build_date};
  PrintVersion("MBI Version", versions.multiboot);
  PrintVersion("FFV Version", versions.ffv);
  const auto [month, day, year] = versions.build_date;
  vumoPrint("Image Build Date: %04d%02d%02d", year, month, day);

  int accepted = 0;
  for (const ILTRegionEntry& entry : ILTComponentEntries(image)) {
    accepted += GetFlashImageComponentVersion(entry, image, versions, adapter) == kOk;
  }
  return accepted;
}

void PrintTableHeader(ByteView image) {
  const ILTHeader header = ReadILTHeader(image);
  PrintHeading("Image Layout Table Info: ");
  vumoPrint("Signature: 0x%X", header.signature);
  vumoPrint("Table Version: 0x%X", header.table_version);
  vumoPrint("Table Length: 0x%X", header.table_length);
  vumoPrint("Table CheckSum: 0x%X", header.checksum);
  vumoPrint("Number of Entries: %d", header.entry_count);
  vumoPrint("Number of Card Type: %d", ILT_CardType_Header_GetNumOfCardTypeList(image));
  PrintVersion("Image Version", header.image_version);
  if (header.ffv == Version4{}) {
    vumoPrint("FFV Version: N/A");
  } else {
    PrintVersion("FFV Version", header.ffv);
  }
  const auto [month, day, year] = header.build_date;
  vumoPrint("Build Date: %02d/%02d/%04d", month, day, year);
}

void PrintHalves(const char* label, uint32_t value) {
  vumoPrint("%s Low: 0x%X", label, value & 0xFFFF);
  vumoPrint("%s Hi: 0x%X", label, value >> 16);
}

void PrintEntry(const ILTRegionEntry& entry) {
  const auto [major, minor, sub_minor] = entry.version;
  vumoPrint("======================");
  vumoPrint("Region Type: 0x%X", entry.region);
  vumoPrint("Version Length: 0x%X", entry.version_length);
  vumoPrint("Version Major: %02d", major);
  vumoPrint("Version Minor: %02d", minor);
  vumoPrint("Version Subminor: %02d", sub_minor);
  PrintHalves("Offset", entry.offset);
  PrintHalves("Size", entry.size);
  vumoPrint("Version: %02d", sub_minor);
  vumoPrint("SwapMode Card Type: 0x%04X", entry.card_types);
  vumoPrint("Chip Revision: 0x%X", entry.chip_revision);
}

std::string ListHeading(uint16_t card_type) {
  switch (card_type) {
    case kCommonCardType:
      return Format("\n======== Common List (0x%X)=======", card_type);
    case 1 << 0:
      return Format("======== CardType List (0x%X)======", card_type);
    case 1 << 1:
      return Format("======== CardType List (0x%X)=========", card_type);
    case 1 << 2:
      return Format("======== WQ Marlo List (0x%X)======", card_type);
    default:
      return Format("======== Unknown List (0x%X)=======", card_type);
  }
}

// Whether any of the lists holds the adapter.
bool PrintCardTypeLists(ByteView image, const SubSystemInfo& adapter) {
  bool listed = false;
  const auto lists = ReadCardTypeLists(image).value_or(std::vector<ILTCardTypeList>{});
  for (const ILTCardTypeList& list : lists) {
    vumoPrint("%s", ListHeading(list.card_type).c_str());
    PrintBlankLine();
    for (const ILTCardTypeEntry& entry : list.entries) {
      vumoPrint("Vendor ID: 0x%04X", entry.vendor_id);
      vumoPrint("Device ID: 0x%04X", entry.device_id);
      vumoPrint("Subsystem Vendor ID: 0x%04X", entry.ssvid);
      vumoPrint("Subsystem Device ID: 0x%04X\n", entry.ssdid);
      listed |= ILT_KesraCardTypeList_CompareSignature(entry, adapter.ssdid, adapter.ssvid);
    }
  }
  return listed;
}

// For an image that has a card type for the adapter: 0, 520 or 450.
int ReadFlashImageILT(ByteView image, const SubSystemInfo& adapter, bool detail) {
  if (!ILT_Header_CompareSignature(image)) return kIltBadSignature;
  PrintHeading("Flash Image Info: ");
  Trace("ReadFlashImageILT: Read %d components", ReadImageComponents(image, adapter));
  if (!detail) return kOk;

  PrintTableHeader(image);
  for (const ILTRegionEntry& entry : ILTComponentEntries(image)) PrintEntry(entry);
  return PrintCardTypeLists(image, adapter) ? kOk : kNoMatchingCardType;
}

int CheckHeader(ChipType chip, ByteView image, const SubSystemInfo& adapter) {
  if (chip != kChipFenno && chip != kChipZolt) return kOk;
  const auto check = chip == kChipFenno ? ValidateFennoILTImageHeader : ValidateZoltILTImageHeader;
  return check(adapter.ssdid, adapter.ssvid, image, adapter.chip_revision);
}

int Analyze(const DeviceRecord& port, const std::string& path, ByteView image, bool detail) {
  const SubSystemInfo adapter = DescribeAdapter(port, 0);
  Say("Analyzing flash image file..., ");
  if (const int status = CheckHeader(port.chip_type(), image, adapter)) return status;

  const uint16_t card_type =
      ILT_KesraCardTypeList_GetMyCardTypeFromCardList(image, adapter.ssdid, adapter.ssvid);
  if (card_type == kNoCardType) {
    Say("Done.");
    Say(Format("Unable to find matching card type of flash image file %s!", path.c_str()));
    return kImageIncompatible;
  }
  Say("Done");
  FlashComponentsVersionRecord versions;
  const int validated = ValidateGenericImageComponents(image, versions, adapter);
  Trace("AnalyzeFlashImageFile: Validated %d images, %d are for cardtype %d", validated,
        HowManyImagesForCardTypeGeneric(image, card_type, adapter.chip_revision), card_type);

  const int status = ReadFlashImageILT(image, adapter, detail);
  const std::string hba = HbaName(port);
  if (status == kNoMatchingCardType) {
    Say(Format("Flash image file %s is incompatible with %s!", path.c_str(), hba.c_str()));
    return kImageIncompatible;
  }
  // A file suits the adapter only if its update would take it.
  const Generation* generation = MultibootGenerationOf(port.chip_type());
  const int refusal =
      status == kOk && generation ? CheckImageForUpdate(*generation, port, path, image) : kOk;
  if (refusal != kOk) {
    const Outcome outcome = ImageRefusal(refusal, port, path, {adapter.ssvid, adapter.ssdid});
    Say(outcome.message);
    return outcome.result;
  }
  Say(status == kOk ? Format("Flash image file %s is compatible with %s", path.c_str(), hba.c_str())
                    : Format("Invalid file %s. Unable to validate signature!", path.c_str()));
  return status;
}

}  // namespace

int AnalyzeFlashImageFile(const DeviceRecord& port, const std::string& path, bool detail) {
  // A file that cannot be read is said so, keeping the result of the attempt.
  if (const int status = getFileSize(path).status) {
    Outcome unread = ImageNotOpened(path);
    unread.result = status;
    return ReportUpdate(&port, unread, XmlPlace::kAlone);
  }
  Buffer file;
  const Generation* generation = MultibootGenerationOf(port.chip_type());
  const std::optional<Outcome> failure =
      ReadImageFile(path, file, generation ? generation->largest_flash : kMaxWholeFileSize);
  if (failure && failure->result == kCannotOpenFile)
    return ReportUpdate(&port, ImageNotOpened(path), XmlPlace::kAlone);
  if (failure && failure->result == kNoMemory)
    return ReportUpdate(&port, *failure, XmlPlace::kAlone);

  const std::optional<ByteView> image = failure ? std::nullopt : ImageInPackage(file);
  if (!image) return PrintAlways(FileCorrupted(kImageWrongSize, path));
  if (port.chip_type() < kChip8031) {
    const Outcome refusal =
        Failure(kModelUnsupported, "Unsupported option with current %s", HbaName(port).c_str());
    return ReportUpdate(&port, refusal, XmlPlace::kAlone);
  }
  return Analyze(port, path, *image, detail);
}

}  // namespace kavu
