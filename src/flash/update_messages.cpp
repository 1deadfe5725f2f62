#include "flash/update_messages.h"

#include "adapter/flash_status.h"
#include "adapter/verified_write.h"
#include "flash/image/image_results.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/files.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "report/region_read.h"

namespace kavu {
namespace {

Outcome NotAcceptable(int status, const std::string& path, const char* kind, const std::string& hba,
                      const char* emphasis = "") {
  return Failure(status,
                 "%s is not an acceptable flash %s file for this %s, wrong size and wrong file for "
                 "this specific adapter!%s",
                 path.c_str(), kind, hba.c_str(), emphasis);
}

}  // namespace

std::string HbaName(const DeviceRecord& port) {
  return Format("HBA %u (%s)", port.instance, DisplayModel(port).c_str());
}

std::string TablesInForceText(const DeviceRecord& port, const std::vector<std::string>& files) {
  const bool one = files.size() == 1;
  return Format("The new table%s of %s from %s %s in force.", one ? "" : "s", HbaName(port).c_str(),
                NamesText(files).c_str(), one ? "is" : "are");
}

void SayUpdating(const DeviceRecord& port, bool several_ports) {
  const std::string model = DisplayModel(port);
  Say(several_ports
          ? Format("Updating Flash on HBA port(s) - %s. Please wait...", model.c_str())
          : Format("Updating Flash on HBA %u - %8s. Please wait...", port.instance, model.c_str()));
}

Outcome ImageNotOpened(const std::string& path) {
  return Failure(kCannotOpenFile, "Unable to open boot/multi-boot image file (%s)!", path.c_str());
}

Outcome FileNotOpened(int result, const std::string& path) {
  return Failure(result, "Unable to open file '%s' for reading!", path.c_str());
}

Outcome FileCorrupted(int result, const std::string& path) {
  return Failure(result, "Selected file (%s) appears to be corrupted!", path.c_str());
}

std::optional<Outcome> MeasureFile(const std::string& path) {
  const int status = getFileSize(path).status;
  if (status == kOk) return std::nullopt;
  return status == kCannotOpenFile ? FileNotOpened(status, path) : FileCorrupted(status, path);
}

Outcome LayoutNotRetrieved(const DeviceRecord& port, int error) {
  return Failure(kLayoutUnreadable,
                 "Unable to retrieve flash update layout table of HBA %u (Error=%d)!",
                 port.instance, error);
}

Outcome LayoutNotValidated(const DeviceRecord& port) { return FlashLayoutUnreadable(port); }

Outcome NotRead(int result, const char* what, const DeviceRecord& port) {
  return Failure(result, "Unable to read %s %u (%s)!", what, port.instance,
                 DisplayModel(port).c_str());
}

Outcome ReadFailure(int status, const char* what, const DeviceRecord& port) {
  if (status == kNoMemory) return Failure(kNoMemory, kNoReadBufferText);
  if (status == kLayoutUnreadable) return LayoutNotValidated(port);
  return NotRead(kRegionUnreadable, what, port);
}

Outcome WriteFailed(int result, const DeviceRecord& port, zdm::Status status) {
  return Failure(result, "Flash update failed on this HBA %u with error (0x%x) (%s)!",
                 port.instance, status, VerifiedWriteText(status));
}

Outcome UpdateFailedWith(const DeviceRecord& port, int result) {
  return Failure(result, "Flash update failed with %s. Error %d!", HbaName(port).c_str(), result);
}

Outcome SessionNotClosed(const DeviceRecord& port) {
  return Failure(kSessionNotClosed, "Unable to close the flash update session of %s!",
                 HbaName(port).c_str());
}

Outcome UpdateDisabledOn(int result, const DeviceRecord& port) {
  return Failure(result, "Flash update is unsupported or disabled with current %s!",
                 HbaName(port).c_str());
}

Outcome NotAllUpdated(int result, unsigned updated, unsigned total) {
  return Failure(result, "Unable to update Flash to all HBAs (%u of %u completed)!", updated,
                 total);
}

Outcome UnknownAdapterType(int result, const DeviceRecord& port, SubsystemIds ids) {
  return Failure(result, "Unknown adapter type (HBA %u SSVID=0x%04x SSDID=0x%04x)!", port.instance,
                 ids.vendor, ids.device);
}

Outcome ImageRefusal(int status, const DeviceRecord& port, const std::string& path,
                     SubsystemIds ids) {
  const std::string hba = HbaName(port);
  switch (status) {
    case kFcodeWrongChip:
      return Failure(status, "Incorrect flash image for %s(SSDID/SSVID mismatched)!", hba.c_str());
    case kBiosBadChecksum:
    case kFirmwareBadChecksum:
    case kFirmwareBadSize:
      return Failure(status, "Flash image file has invalid checksum!");
    case kImageBadHeader:
      return Failure(status, "Boot/Multi-boot image file %s does not have valid signature header!",
                     path.c_str());
    case kImageBadSignature:
      return Failure(status, "Boot/Multi-boot image file %s does not have valid signature data!",
                     path.c_str());
    case kFirmwareWrongImage:
    case kFirmwareBadHeader:
      return NotAcceptable(status, path, "FW", hba);
    case kImageNotBootCode:
      return NotAcceptable(status, path, "boot code", hba);
    case kImageWrongSize:
    case kWrongDataFile:
      return NotAcceptable(status, path, "data", hba, "!");
    case kIltBadSignature:
      return Failure(status,
                     "File signature or layout does not match with HBA %u ssdid=0x%x ssvid=0x%x)!",
                     port.instance, ids.device, ids.vendor);
    case kIltWrongChipRevision:
      return Failure(status, "Incorrect flash image (Chip revision mismatched)!");
    case kIltUnknownVersion:
      return Failure(status, "Incompatible flash image (Unknown flash layout table version)!");
    case kIltUnreadableEntry:
      return Failure(status, "Invalid flash image (Incorrect/missing flash component)!");
    case kCnaCombineFailed:
    case kCombineFailed:
      return Failure(status, "Failed to modify flash image file '%s'!", path.c_str());
    case kCnaComponentsInvalid:
    case kComponentsInvalid:
      return Failure(status, "Incorrect flash image file for %s(ssdid=0x%x ssvid=0x%x)!",
                     hba.c_str(), ids.device, ids.vendor);
    case kComponentTooLarge:
      return Failure(kUpdateFailed, "Incompatible flash image (Region size mismatched)!");
    case kImageFileCorrupted:
      return FileCorrupted(status, path);
    default:
      return Failure(status, "Incorrect flash image for %s(ssdid=0x%x ssvid=0x%x)!", hba.c_str(),
                     ids.device, ids.vendor);
  }
}

}  // namespace kavu
