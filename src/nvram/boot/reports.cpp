/*
 * Shows a port's boot-from-SAN settings, for one port or for all of them. The single-port views
 * share one path: refusals that depend on the boot mode or the adapter, one read of the settings
 * into a record, then a body function that prints from that record. Refusals and failed reads go
 * through ReportNoBootSettings, whose return value the caller passes on or replaces. The walk over
 * all ports has its own path, because a port that cannot be shown must not stop the ports after
 * it.
 */
#include "nvram/boot/reports.h"

#include "adapter/abilities.h"
#include "frame/console.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/boot_status.h"
#include "nvram/boot/messages.h"
#include "nvram/boot/settings.h"
#include "nvram/boot/text_reports.h"
#include "nvram/boot/xml_reports.h"
#include "nvram/messages.h"
#include "report/lines.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

using Record = HBAParamsRecord;
using ReportBody = int (*)(DeviceRecord& port, const Record& record);

// The caller picks the result that goes with this one sentence: kOk for an adapter without EFI,
// kAdapterUnsupported in the other uses.
int RefuseBootReport(const DeviceRecord& port, int result) {
  return ReportNoBootSettings(
      port,
      Failure(result, "Boot from SAN configuration is unsupported with current HBA (Instance %u)!",
              port.instance));
}

// Returns the read's status, after the message if it failed.
int ReadOrReport(DeviceRecord& port, Record& record) {
  const int status = GetBootDeviceInfo(port, record);
  if (status == kOk) return kOk;
  return ReportNoBootSettings(port, Failure(CommandResult(status, kBootSettingsUnreadable),
                                            "Unable to retrieve HBA parameters of HBA WWPN %s!",
                                            ColonHex(port.wwpn()).c_str()));
}

// The body runs only after a successful read. The record lives on this stack frame, so a body must
// not keep a reference to it.
int ReadAndShow(DeviceRecord& port, ReportBody body) {
  Record record;
  const int status = ReadOrReport(port, record);
  return status != kOk ? status : body(port, record);
}

// The frame of the reports that differ only in their text.
int ShowBootSelection(DeviceRecord& port, ReportBody text) {
  if (const Outcome bios = CheckRomBios(port); bios.failed) return ReportNoBootSettings(port, bios);
  // `text` matters only here: in XML mode the views that come through this function give the same
  // block.
  if (!output.bXmlOutPut) return ReadAndShow(port, text);
  // ReportBody is a plain function pointer, so this lambda can capture nothing.
  return ReadAndShow(port, [](DeviceRecord& shown, const Record& record) {
    XML_PrintBootDeviceInfo(shown, record);
    return kOk;
  });
}

int PrintView(DeviceRecord& port, const Record& record) {
  PrintBootDeviceInfo(port, record);
  return kOk;
}

int PrintUefiSettings(DeviceRecord& port, const Record& record, bool nvme) {
  // A failure here ends the report before any drive is printed.
  if (const int status = DisplayNVRAMBootSettings(port, record)) return status;
  return nvme ? DisplayNvmeBootDriveMapping(port) : DisplayNVRAMBootDeviceEntries(port, record);
}

int ShowUefiSettings(DeviceRecord& port, const Record& record, bool nvme) {
  if (!output.bXmlOutPut) return PrintUefiSettings(port, record, nvme);
  return nvme ? XML_PrintNVMeBootFromSANParametersAndDriveMapping(port, record)
              : XML_PrintBootFromSANParametersAndDriveMapping(port, record);
}

bool AsksForMissingNvme(const DeviceRecord& port) {
  return HasBootMode(kBootModeNvme) && port.chip_type() < kChipFenno;
}

// In XML the reason's text is dropped. What Report returns is ignored, so a skipped port does not
// fail the walk.
void SkipPort(const DeviceRecord& port, const Outcome& reason) {
  if (output.bXmlOutPut) {
    XML_PrintBootDeviceUnsupport(port, xml::kBodyOnly);
  } else {
    Report(reason);
  }
}

int ViewOneOfAll(DeviceRecord& port) {
  Record record;
  if (const int status = GetBootDeviceInfo(port, record)) {
    return Report(BootSettingsUnreadable(port, status));
  }
  if (!output.bXmlOutPut) return PrintView(port, record);
  XML_PrintBootDeviceInfo(port, record, xml::kAdapterOnly);
  return kOk;
}

}  // namespace

int ViewSingleAdapterBootDevices(DeviceRecord& port) {
  if (!isAdapterSupported(port)) return RefuseBootReport(port, kAdapterUnsupported);
  return ShowBootSelection(port, PrintView);
}

int ViewAllAdaptersAllBootDevices() {
  // Tests whether a status is present, not its value, so even a status of 0 ends the view here.
  if (const std::optional<int> none = ReportOfNoPorts()) return *none;
  // A port whose settings could not be read fails the view, whatever the next ones give, and the
  // view's one status names it.
  return ReportPorts({}, [](DeviceRecord& port) {
    // Tested before isAdapterSupported, and returns early, so these ports cause no pause in menus.
    if (isVirtualPortHBA(port) || isFCOeHBA(port)) {
      SkipPort(port, VirtualPortIgnored(port));
      return kOk;
    }
    int result = kOk;
    if (isAdapterSupported(port)) {
      result = ViewOneOfAll(port);
    } else {
      SkipPort(port, BootAdapterUnsupported(port, DisplayModel(port)));
    }
    PauseInMenus();
    return result;
  });
}

int DisplayAdapterUEFIBootSettings(DeviceRecord& port) {
  Record record;
  // The failure is already reported, so only the status is replaced.
  if (ReadOrReport(port, record) != kOk) return kBootSettingsUnreadable;
  // Comes after the read, so an adapter without EFI whose settings are unreadable gets the read's
  // failure instead.
  if (!CoreIsEfiAvailableWithAdapter(port)) return RefuseBootReport(port, kOk);
  if (AsksForMissingNvme(port)) return ReportNoBootSettings(port, NvmeBootUnsupported(port, kOk));
  return CommandResult(ShowUefiSettings(port, record, HasBootMode(kBootModeNvme)),
                       kBootSettingsUnreadable);
}

int DisplayAdapterBiosBootParams(DeviceRecord& port) {
  return ShowBootSelection(port, PrintAdapterBootParams);
}

int DisplayFCPBootDriveMapping(DeviceRecord& port) {
  return ShowBootSelection(port, PrintAdapterFCPBootDriveMapping);
}

int DisplayAdapterFCPBootSettings(DeviceRecord& port) {
  if (!HasBootMode(kBootModeUefi)) return kAdapterNotFound;
  return ReadAndShow(port, [](DeviceRecord& shown, const Record& record) {
    // Fixed to false, so the FCP drives are shown even when the NVMe mode is set.
    return ShowUefiSettings(shown, record, /*nvme=*/false);
  });
}

int DisplayAdapterBfsParameters(DeviceRecord& port) {
  if (!HasBootMode(kBootModeUefi)) return RefuseBootReport(port, kAdapterUnsupported);
  if (AsksForMissingNvme(port)) {
    return ReportNoBootSettings(port, NvmeBootUnsupported(port, kAdapterUnsupported));
  }
  return ReadAndShow(port, [](DeviceRecord& shown, const Record& record) {
    return PrintUefiSettings(shown, record, HasBootMode(kBootModeNvme));
  });
}

}  // namespace kavu
