#include "report/lun_block.h"

#include "command/unread_reads.h"
#include "frame/format.h"
#include "frame/numbers.h"
#include "inventory/capabilities.h"
#include "inventory/records.h"
#include "report/lines.h"
#include "report/target_text.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr char kUnknown[] = "Unknown";

// A namespace shows the firmware revision of its controller.
std::string RevisionOf(const LunRecord& lun) {
  return lun.is_namespace() ? DeviceText(lun.NvmeLunRevision) : lun.revision();
}

std::string NameOf(const LunRecord& lun, const char* if_none) {
  return lun.name().empty() ? if_none : ColonHex(lun.name());
}

uint32_t MegabytesOf(const LunRecord& lun) {
  // As a signed number, kNoCapacity is no block size either.
  if (static_cast<int32_t>(lun.BlockLength) <= 0) return 0;
  return CoreCalcLunSize(lun.LastBlockAddress, lun.BlockLength);
}

// The system's name of the LUN, which is empty when it has none.
std::string OsNameOf(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  return ReadOrUnknown(
      port.instance,
      Format("the OS name of LUN %d of Target %s", lun.LunID, ColonHex(target.wwpn()).c_str()),
      lun.OsDeviceName);
}

std::string SizeText(uint32_t megabytes) {
  constexpr float kSmallestInGigabytes = 1000;
  constexpr float kMegabytesPerGigabyte = 1024;
  const auto size = static_cast<float>(megabytes);
  if (size < kSmallestInGigabytes) return Format("%.2f MB", size);
  return Format("%.2f GB", size / kMegabytesPerGigabyte);
}

void PrintProduct(const LunRecord& lun, const std::string& revision) {
  PrintField("Product Vendor", lun.vendor());
  PrintField("Product ID", lun.product());
  PrintField("Product Revision", revision);
}

void PrintSizeAndType(const LunRecord& lun) {
  const bool stores_data = getDeviceType(lun.Inquiry.peripheral) != kScsiArrayController;
  const uint32_t megabytes = stores_data ? MegabytesOf(lun) : 0;
  PrintField("Size", megabytes == 0 ? kUnknown : SizeText(megabytes));
  PrintField("Type", getLUNTypeString(lun.Inquiry.peripheral));
}

// Leaves the element open.
void BeginElement(const char* element, const LunRecord& lun, const std::string& revision) {
  xml::Line("\t<%s ID=\"%d\"", element, lun.LunID);
  xml::Line("\t\tWWULN=\"%s\"", NameOf(lun, kUnknown).c_str());
  xml::Line("\t\tVendor=\"%s\"", lun.vendor().c_str());
  xml::Line("\t\tProduct=\"%s\"", lun.product().c_str());
  xml::Line("\t\tRevision=\"%s\"", revision.c_str());
}

}  // namespace

const char* getLUNTypeString(uint8_t peripheral) {
  static constexpr const char* kTypes[] = {
      "SBC-2 Direct access block device (e.g. magnetic disk)",
      "SSC-2 Sequential-access device (e.g. magnetic tape)",
      "SSC Printer device",
      "PC-2 Processor device",
      "SBC Write-once device (e.g. some optical disks)",
      "MMC-4 CD/DVD device",
      "Scanner device (obsolete)",
      "SBC Optical memory device (e.g. some optical disks)",
      "SMC-2 Medium changer device  (e.g. jukeboxes)",
      "Communications device (obsolete)",
      "Obsolete",
      "Obsolete",
      "SCC-2 Storage array controller device (e.g. RAID)",
      "SES Enclosure services device",
      "RBC Simplified direct-access device (e.g. magnetic disk)",
      "OCRW Optical card reader/writer device",
      "BCC Bridge Controller Commands",
      "OSD Object-based Storage Device",
  };
  const uint32_t type = getDeviceType(peripheral);
  return type < std::size(kTypes) ? kTypes[type] : kUnknown;
}

void DisplayLunInfo(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun,
                    LunDetail detail) {
  PrintProduct(lun, RevisionOf(lun));
  PrintField(lun.is_namespace() ? "Namespace ID" : "LUN ID", std::to_string(lun.LunID));
  if (detail == LunDetail::kFull) PrintSizeAndType(lun);
  PrintField("WWULN", NameOf(lun, kNotAvailable));
  if (!isLinux24Kernel()) PrintField("OS LUN Name", OsNameOf(port, target, lun));
}

void DisplayLunList(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  DisplayLunInfo(port, target, lun);
  PrintRule(kBlockRuleWidth);
}

void DisplayLunQoSInfo(const LunRecord& lun, uint8_t qos) {
  PrintProduct(lun, lun.revision());
  PrintField("LUN ID", std::to_string(lun.LunID));
  PrintField("WWULN", NameOf(lun, kNotAvailable));
  PrintField("LUN QOS", std::to_string(qos));
}

void XML_EmitOnlyThisLunInfo(const DeviceRecord& port, const TargetRecord& target,
                             const LunRecord& lun) {
  BeginElement(lun.is_namespace() ? "Namespace" : "LUN", lun, RevisionOf(lun));
  // A capacity that was not had is no size of 0 MB either.
  if (lun.name().empty() || lun.BlockLength == kNoCapacity) {
    xml::Line("\t\tSize= \"Unknown\"");  // consumers know it with the blank
  } else {
    xml::Line("\t\tSize=\"%s\"", SizeText(MegabytesOf(lun)).c_str());
  }
  const char* const type = getLUNTypeString(lun.Inquiry.peripheral);
  if (isLinux24Kernel()) return xml::Line("\t\tType=\"%s\"/>", type);
  xml::Line("\t\tType=\"%s\"", type);
  xml::Line("\t\tOSLunName=\"%s\"/>", OsNameOf(port, target, lun).c_str());
}

void EmitLunWithNames(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun,
                      std::string_view names) {
  BeginElement("LUN", lun, lun.revision());
  xml::Line("\t\tOS_LUN_Name=\"%s\"",
            isLinux24Kernel() ? kNotAvailable : OsNameOf(port, target, lun).c_str());
  xml::Line("\t\tPersistent_LUN_Name=\"%s\"/>", std::string(names).c_str());
}

}  // namespace kavu
