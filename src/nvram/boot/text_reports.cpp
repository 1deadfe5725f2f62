/*
 * Prints the boot settings and boot devices of a port as text. The boot mode chooses the labels
 * and how many drives appear, and the chip and host type narrow that further. The FCP reports
 * print from a record that the caller has already filled, whereas the NVMe report reads the saved
 * switch and the drive block itself. Refusals come back as result codes, some after a message and
 * one without.
 */
#include "nvram/boot/text_reports.h"

#include "adapter/abilities.h"
#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/host_type.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/boot_status.h"
#include "nvram/boot/messages.h"
#include "nvram/boot/nvme_block.h"
#include "nvram/boot/settings.h"
#include "nvram/image.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/value_text.h"

namespace kavu {
namespace {

using Record = HBAParamsRecord;

// The Storage lines of PrintNvmeBlock are spaced by hand to the same width: "Storage 0 Controller
// ID " is 24 characters. Changing one means changing the other.
constexpr int kBootLabelWidth = 24;
constexpr char kSavedNvmeSwitchRead[] = "the saved FC NVMe switch";
constexpr size_t kBootRuleWidth = 35;
constexpr size_t kNvmeRuleWidth = 49;

void PrintBootRule() { PrintRule(kBootRuleWidth); }
void PrintDriveRule() { vumoPrint("-------------------------    ------"); }

void PrintHeading(DeviceRecord& port) {
  PrintHBAHeader(port);
  vumoPrint("Boot Settings:");
  PrintBootRule();
}

void PrintSwitch(const char* label, bool on) {
  PrintField(label, EnabledText(on), kBootLabelWidth);
}

void PrintSwitches(const Record& record, bool with_fabric_lun) {
  // The stored switch says "disable", so its sense is turned round here. The same value is shown
  // as Adapter BIOS in BIOS mode and as Adapter Driver in the others.
  const bool boot_code = record.DisableBIOS != 1;
  if (IsBiosBootMode()) {
    PrintSwitch("Adapter BIOS", boot_code);
    PrintSwitch("Selectable Boot", record.EnableSelectableBoot);
  } else {
    PrintSwitch("Selective Login", record.EnableSelectiveLogin);
    PrintSwitch("Selective LUN Login", record.EnableSelectiveLUN);
    PrintSwitch("World Login", record.ForceWorldLogin);
    PrintSwitch("Adapter Driver", boot_code);
  }
  if (with_fabric_lun) PrintSwitch("Fabric Assigned Boot LUN", record.EnableFabricAssignBootLun);
}

// A rule, and the first `count` slots with a separator between them.
void PrintDrives(const Record& record, size_t count, void (*separate)() = PrintBootRule) {
  PrintBootRule();
  for (size_t slot = 0; slot < count; ++slot) {
    // The separator stands only between drives, so the last one has none after it.
    if (slot > 0) separate();
    vumoPrint("Drive %zu WWPN                 LUN", slot);
    PrintDriveRule();
    const auto& [name, lun] = record.BootSlots[slot];
    vumoPrint("%s     %4d", ColonHex(name).c_str(), lun);
  }
}

// Eight slots need both a chip from Fenno on and a mode equal to kBootModeUefi. The mode is
// compared as a whole, so a mode that has another bit as well gives four, as does an older chip.
size_t UsableSlots(const DeviceRecord& port) {
  const bool all = GetBfsConfigMode() == kBootModeUefi && port.chip_type() >= kChipFenno;
  return all ? kBootSlotCount : kBiosBootSlotCount;
}

// 0 when the port has a drive table in this mode.
int RefuseDriveTable(const DeviceRecord& port) {
  // The result comes back without a message, so a caller that wants one has to print it.
  if (HasBootMode(kBootModeNvme)) return kAdapterNotFound;
  const Outcome bios = CheckRomBios(port);
  if (bios.failed) vumoPrint("%s", bios.message.c_str());
  return bios.result;
}

// For a record whose slot 0 is empty. The alternates are still listed where the mode and chip
// allow it, with the short dashed rule between drives; in the other cases one line says why there
// is no table.
void PrintDrivesWithoutPrimary(const DeviceRecord& port, const Record& record) {
  if (IsBiosBootMode()) {
    PrintDrives(record, kBiosBootSlotCount, PrintDriveRule);
  } else if (port.chip_type() < kChipFenno) {
    // Only the text of the outcome is used; this report has no result to return.
    vumoPrint("%s", NotSupportedOn(port, kOk).message.c_str());
  } else if (record.NVMeEnable) {
    vumoPrint("Selected functionality is not available with this version.");
  } else {
    PrintDrives(record, kBootSlotCount, PrintDriveRule);
  }
}

struct SavedSwitch {
  std::optional<bool> enabled;  // nothing when it could not be read
  int result = kOk;             // of the message that said so
};

// The switch as the next boot will find it, or the failure, after its message. It is read apart,
// and so leaves the port's current copy as it was.
SavedSwitch ReadSavedNvmeSwitch(DeviceRecord& port) {
  NvramCopy saved{};
  // On failure `enabled` stays empty and only the result is set, which is how the caller tells an
  // unread switch from one that is off.
  if (const int status = ReadNvram(port, saved, zdm::kNvramSaved)) {
    return {.result = ReportNoBootSettings(port, BootSettingsUnreadable(port, status))};
  }
  const std::optional<uint32_t> enabled = GetNvramVariable(port, saved, zdm::variable::kEnableNvme);
  if (!enabled) {
    return {.result = ReportNoBootSettings(port, BootSettingsUnreadable(port, kNvramReadFailed))};
  }
  return {.enabled = *enabled != 0};
}

void PrintNvmeBlock(const FcNVMeBootParams& block) {
  PrintField("Host NQN", block.host_nqn, kBootLabelWidth);
  PrintField("Host ID", HexText(block.host_id), kBootLabelWidth);
  PrintRule(kNvmeRuleWidth);
  // Every drive of the block is printed, empty ones included, so the Storage number is the drive's
  // position in the block.
  for (int index = 0; const NvmeBootDrive& drive : block.drives) {
    vumoPrint("Storage %d               : %s", index, EnabledText(drive.flags));
    vumoPrint("Storage %d WWPN          : %s", index, ColonHex(drive.port_name).c_str());
    vumoPrint("Storage %d WWNN          : %s", index, ColonHex(drive.node_name).c_str());
    vumoPrint("Storage %d NQN           : %s", index, ShownText(drive.nqn_text()).c_str());
    vumoPrint("Storage %d Controller ID : %x", index, drive.controller_id);
    vumoPrint("Storage %d Namespace ID  : %u", index, drive.namespace_id);
    PrintRule(kNvmeRuleWidth);
    ++index;
  }
}

}  // namespace

int PrintAdapterBootParams(DeviceRecord& port, const HBAParamsRecord& record) {
  PrintHeading(port);
  PrintSwitches(record, HasFabricAssignedBootLun(port));
  return kOk;
}

int DisplayNVRAMBootSettings(DeviceRecord& port, const HBAParamsRecord& record) {
  PrintHeading(port);
  // The heading is already out at this point, so a refusal appears under it in place of the
  // switches.
  if (const Outcome bios = CheckRomBios(port); bios.failed) {
    vumoPrint("%s", bios.message.c_str());
    return bios.result;
  }
  // The NVMe switch goes to the trace only; the printed report leaves it out.
  if (!IsBiosBootMode()) Trace("FC NVME                 : %s", EnabledText(record.NVMeEnable));
  PrintSwitches(record, !isMezzHBA(port));
  PrintBootRule();
  return kOk;
}

int PrintAdapterFCPBootDriveMapping(DeviceRecord& port, const HBAParamsRecord& record) {
  // Checked before the heading, so a refused port gets at most the BIOS message and no empty
  // report.
  if (const int refusal = RefuseDriveTable(port)) return refusal;
  PrintHeading(port);
  PrintDrives(record, UsableSlots(port));
  return kOk;
}

int DisplayNVRAMBootDeviceEntries(DeviceRecord& port, const HBAParamsRecord& record) {
  // In XML mode only the check runs: its result is returned, but no table is printed.
  return output.bXmlOutPut ? RefuseDriveTable(port) : PrintAdapterFCPBootDriveMapping(port, record);
}

void PrintBootDeviceInfo(DeviceRecord& port, const HBAParamsRecord& record) {
  PrintAdapterBootParams(port, record);
  // Slot 0 alone decides. A record with an empty primary and a filled alternate still takes the
  // first branch.
  if (record.BootSlots[0].port_name == Wwn{}) {
    PrintDrivesWithoutPrimary(port, record);
  } else {
    // An EFI host reads only slot 0 from the NVRAM, so the other slots of the record hold nothing
    // to show.
    PrintDrives(record, g_bIsIA64Host ? 1 : UsableSlots(port));
  }
}

int DisplayNvmeBootDriveMapping(DeviceRecord& port) {
  if (port.chip_type() < kChipFenno) return Report(NvmeBootUnsupported(port, kAdapterUnsupported));
  // A failure here does not end the report. Its message has been given, the drives are still read
  // and shown, and its result is returned at the end.
  const SavedSwitch saved = ReadSavedNvmeSwitch(port);
  FcNVMeBootParams block;
  const int status = GetNVMeBootDeviceEntries(port, block);
  // A block that cannot be read takes precedence: its result replaces that of the saved switch.
  if (status != kOk) return ReportNoBootSettings(port, NvmeBlockUnread(port, status));
  // In XML mode, or without an EFI driver for the adapter, nothing is printed, but the reads above
  // still decide the result.
  if (!output.bXmlOutPut && CoreIsEfiAvailableWithAdapter(port)) {
    // Left empty when the switch was not read, so that ReadOrUnknown can tell this from a switch
    // that is disabled.
    const auto text =
        saved.enabled ? std::optional<std::string>(EnabledText(*saved.enabled)) : std::nullopt;
    PrintField("FC NVME", ReadOrUnknown(port.instance, kSavedNvmeSwitchRead, text),
               kBootLabelWidth);
    PrintNvmeBlock(block);
  }
  return saved.result;
}

}  // namespace kavu
