#include "diag/transceiver/module_firmware.h"

#include "adapter/flash_status.h"
#include "adapter/transceiver.h"
#include "diag/transceiver/fields.h"
#include "diag/transceiver/transceiver_status.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/chip_type.h"
#include "inventory/records.h"
#include "nvram/boot/boot_check.h"
#include "report/outcome.h"
#include "xml/adapter_element.h"
#include "zdm/sfp_firmware.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr uint32_t kPageA0Only = 1;
constexpr uint16_t kLoadOption = 0xC000;
constexpr char kUnsupportedFileText[] = "Unsupported SFP firmware file!";

constexpr const char* kIdentityLabels[] = {"Vendor name",
                                           "Vendor PN",
                                           "Vendor Rev",
                                           "Vendor SN",
                                           "Date code",
                                           "SFP Firmware Version",
                                           "MCU Firmware Version",
                                           "DSP Firmware Version"};

// Why a load failed. The text goes around the words "HBA <instance> (<model>)".
struct LoadFailure {
  uint16_t error;
  std::optional<uint16_t> stage;
  const char* before;
  const char* after;
};

constexpr LoadFailure kLoadFailures[] = {
    {zdm::kSfpLoadNoModule, {}, "SFP firmware update failed for", ". SFP module not present!"},
    {zdm::kSfpLoadNoBuffer, {}, "SFP firmware update failed for", ". Cannot allocate IOCB buffer!"},
    {zdm::kSfpLoadAborted, 0, "SFP firmware update for", " failed to enter download mode!"},
    {zdm::kSfpLoadAborted, 1, "SFP firmware update for", " failed to start process!"},
    {zdm::kSfpLoadAborted, 2, "SFP firmware update for", " failed with frame checksum!"},
    {zdm::kSfpLoadAborted, 4, "SFP firmware update for", " failed to exit download!"},
    {zdm::kSfpLoadAborted, 5, "SFP firmware does not match the installed SFP of", "!"},
    {zdm::kSfpLoadAborted, 6, "SFP firmware update not supported for", "!"},
};
constexpr LoadFailure kOtherLoadFailure = {0, {}, "SFP firmware update failed for", "!"};

const LoadFailure& FailureOf(const zdm::SfpLoadReply& reply) {
  for (const LoadFailure& failure : kLoadFailures) {
    if (failure.error == reply.error && (!failure.stage || failure.stage == reply.stage)) {
      return failure;
    }
  }
  return kOtherLoadFailure;
}

int ReadIdentity(const char* caller, const DeviceRecord& port, SfpPage& page) {
  if (const int status = CoreGetSFPModuleInfo(port, page, kPageA0Only)) return status;
  for (const char* label : kIdentityLabels) {
    Trace("%s: %s", caller, TrimSpace(FieldAsText(GetFieldEntry(label), page)).c_str());
  }
  return kOk;
}

std::optional<Outcome> RefusalOfPort(DeviceRecord& port) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (IsConfigureToBootFromSAN(port)) {
    return Failure(kFeatureUnavailable,
                   "This command is supported only in non Boot-from-SAN (BFS) configuration");
  }
  if (!CoreIsDriverWithSFPFirmwareUpdateSupport(port)) {
    return Failure(kDriverUnsupported, "Feature is unsupported with current driver!");
  }
  if (CoreGetKTRType(port) != kChipZolt) return NotSupportedOn(port, kAdapterUnsupported);
  return std::nullopt;
}

std::optional<Outcome> RefusalOfFile(const std::string& path, SfpVendor vendor, ByteView page) {
  const int status = CoreValidateSFPFirmwareFile(
      path, static_cast<uint32_t>(vendor),
      PrintableDeviceText(GetAsciiData(GetFieldEntry("Vendor PN"), page)));
  if (status == kOk) return std::nullopt;
  const bool is_wtd =
      Contains(PrintableDeviceText(GetAsciiData(GetFieldEntry("Vendor name"), page)), "WTD");
  if (status != kCoreFailure && vendor == (is_wtd ? SfpVendor::kWtd : SfpVendor::kAvago)) {
    return Failure(kSfpFileUnsupported, kUnsupportedFileText);
  }
  return Failure(kSfpFileIncompatible, kSfpFileIncompatibleText);
}

Outcome Load(const DeviceRecord& port, ByteView firmware, SfpVendor vendor) {
  if (!output.bXmlOutPut) vumoPrint("SFP firmware upgrade in progress, please wait...");
  zdm::SfpLoadReply reply{};
  const uint16_t option = kLoadOption | static_cast<uint16_t>(vendor) >> 1;
  const zdm::Status status =
      ZDLoadSFPFirmware(port.handle, 0, firmware.data(), firmware.size(), option, &reply);
  if (status == zdm::kOk) return Success(kOk, "SFP firmware upgrade complete");

  Trace("SfpModuleFirmwareUpdate: ZDLoadSFPFirmware failed 0x%x (%s), mailbox 0x%04x 0x%04x",
        status, ZDGetErrorString(status), reply.error, reply.stage);
  const LoadFailure& failure = FailureOf(reply);
  return Failure(kSfpLoadFailed, "%s HBA %u (%s)%s", failure.before, port.instance,
                 port.model().c_str(), failure.after);
}

// A failure to read the module or the file has no message.
Outcome UpdateModule(DeviceRecord& port, const std::string& path, SfpVendor vendor) {
  if (const auto refusal = RefusalOfPort(port)) return *refusal;
  SfpPage page{};
  if (const int status = ReadIdentity("SfpModuleFirmwareUpdate", port, page)) {
    return {.result = status, .failed = true};
  }
  if (const auto refusal = RefusalOfFile(path, vendor, page)) return *refusal;
  Buffer firmware;
  if (const int status = CoreReadFileToBuffer(firmware, path)) {
    return {.result = status, .failed = true};
  }
  return Load(port, firmware, vendor);
}

}  // namespace

int SfpModuleFirmwareUpdate(DeviceRecord& port, const std::string& path, SfpVendor vendor) {
  const Outcome outcome = UpdateModule(port, path, vendor);
  if (output.bXmlOutPut) {
    xml::PortDocument(&port).SetStatus(XmlStatusOf(outcome));
  } else if (!outcome.message.empty()) {
    Report(outcome);
  }
  return outcome.result;
}

int DisplaySfpModuleInformation(const DeviceRecord& port) {
  SfpPage page{};
  if (ReadIdentity(__func__, port, page) == kOk) return kOk;
  return ReportFailure(kSfpFileUnsupported, kUnsupportedFileText);
}

int UpgradeSFPModuleFirmware(const DeviceRecord* port) { return port ? kOk : kAdapterNotFound; }

}  // namespace kavu
