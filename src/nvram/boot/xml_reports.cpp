/*
 * Writes the boot settings and boot devices of a port as XML. Each public function opens a
 * PortDocument with the caller's framing and then emits its elements from the record; the NVMe one
 * also reads the host identity and the drive block. The FCP reports follow either of two layouts,
 * chosen by xml::IsFormat2(), and the UEFI ones depend on the boot mode. Document and Tag objects
 * frame what is written during their lifetime, so the order of declarations shapes the output.
 */
#include "nvram/boot/xml_reports.h"

#include "adapter/abilities.h"
#include "frame/host_type.h"
#include "frame/status.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/messages.h"
#include "nvram/boot/nvme_block.h"
#include "xml/writer.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using Record = HBAParamsRecord;

// An EFI host has no selectable boot switch to read, so it shows the two login switches in its
// place.
void EmitBootParam(const Record& record) {
  if (g_bIsIA64Host) {
    xml::Line("\t\t<BootParam EnableSelectiveLogin=\"%d\" EnableSelectiveLUN=\"%d\" />",
              record.EnableSelectiveLogin, record.EnableSelectiveLUN);
  } else {
    xml::Line("\t\t<BootParam EnableSelectableBoot=\"%d\" />", record.EnableSelectableBoot);
  }
}

void EmitFormat1Devices(const Record& record) {
  const auto& [name, lun] = record.BootSlots[0];
  EmitBootParam(record);
  xml::Line("\t\t<BootDevice TargetWWNN=\"%s\" TargetWWPN=\"%s\" LUNID=\"%u\" />",
            ColonHex(name == Wwn{} ? name : record.BootNodeName).c_str(), ColonHex(name).c_str(),
            lun);
}

void EmitFormat2Devices(const Record& record) {
  const xml::Tag info("BootDeviceInfo");
  const BootSlot& primary = record.BootSlots[0];
  EmitBootParam(record);
  xml::Line("\t\t<BootDevice TargetWWPN=\"%s\" LUNID=\"%u\"%s/>",
            ColonHex(primary.port_name).c_str(), primary.lun,
            primary.port_name == Wwn{} ? " " : "  ");
  // Only slot 0 is stored on an EFI host, so there are no alternates to list.
  if (g_bIsIA64Host) return;
  // Slots 1 to 3 become Alt1BootDevice to Alt3BootDevice. Empty alternates are written as well,
  // with a zero name.
  for (size_t slot = 1; slot < kBiosBootSlotCount; ++slot) {
    const auto& [name, lun] = record.BootSlots[slot];
    xml::Line("\t\t<Alt%zuBootDevice TargetWWPN=\"%s\" LUNID=\"%u\"  />", slot,
              ColonHex(name).c_str(), lun);
  }
}

void EmitUefiParameters(const Record& record) {
  const xml::Tag parameters("UEFIBootParameters", xml::kTab);
  const auto emit = [](const char* name, int value) {
    xml::Line("\t\t<BootParam %s=\"%d\" />", name, value);
  };
  emit("SelectiveLogin", record.EnableSelectiveLogin);
  emit("SelectiveLUNLogin", record.EnableSelectiveLUN);
  emit("WorldLogin", record.ForceWorldLogin);
  // Turned round from the stored switch: DisableBIOS 0 gives AdapterDriver 1, and 1 gives 0.
  emit("AdapterDriver", record.DisableBIOS == 0);
  emit("FabricAssignBootLUN", record.EnableFabricAssignBootLun);
}

struct HostIdentity {
  std::string nqn;
  std::string id;
};

// Empty when the driver has none.
HostIdentity DriverIdentity(const DeviceRecord& port) {
  // Zeroed first, then filled by the driver call; on failure both strings of the result are empty.
  zdm::NvmeHostInfo host{};
  if (ZDGetNVMeHostInfo(port.handle, 0, &host) != zdm::kOk) return {};
  return {ByteView::OfRecord(host.host_nqn).Text(), HexText(host.host_id)};
}

void EmitNvmeSettings(const Record& record, const HostIdentity& host) {
  const xml::Tag settings("NVMESettings", xml::kTab);
  xml::Line("\t\t<FC NVME=\"%u\" />", record.NVMeEnable);
  xml::Line("\t\t<Host NQN=\"%s\" />", host.nqn.c_str());
  xml::Line("\t\t<Host ID=\"%s\" />", host.id.c_str());
}

void EmitNvmeDrives(const FcNVMeBootParams& block) {
  // All drives are written, and Storage ID counts from 0. The namespace is in hexadecimal here but
  // decimal in the text report, so namespace 16 appears as "10".
  for (int index = 0; const NvmeBootDrive& drive : block.drives) {
    xml::Line(
        "\t\t<Storage ID=\"%d\" Enabled=\"%d\" WWPN=\"%s\" WWNN=\"%s\"  NQN=\"%s\" "
        "ControllerID=\"%x\" NamespaceID=\"%x\" />",
        index++, drive.flags, ColonHex(drive.port_name).c_str(), ColonHex(drive.node_name).c_str(),
        drive.nqn_text().c_str(), drive.controller_id, drive.namespace_id);
  }
}

}  // namespace

void XML_PrintBootDeviceInfo(const DeviceRecord& port, const HBAParamsRecord& record,
                             xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  document.OmitStatus();
  (xml::IsFormat2() ? EmitFormat2Devices : EmitFormat1Devices)(record);
}

// Stands in for the device report when a port has none to give. `failed` only chooses the status;
// the "Unsupported" elements are written in both cases, so a reader finds the usual element names.
void XML_PrintBootDeviceUnsupport(const DeviceRecord& port, xml::Framing framing,
                                  std::string_view reason, bool failed) {
  xml::PortDocument document(&port, framing);
  document.SetStatus(
      {.status = failed ? xml::kStatusFailed : xml::kStatusGood, .message = std::string(reason)});
  const xml::Tag block(xml::IsFormat2() ? "BootDeviceInfo" : "BootDevice");
  xml::Line("\t\t<Param EnableSelectableBoot=\"Unsupported\" />");
  xml::Line("\t\t<BootDevice TargetWWPN=\"Unsupported\" LUNID=\"Unsupported\" />");
}

int XML_PrintBootFromSANParametersAndDriveMapping(const DeviceRecord& port,
                                                  const HBAParamsRecord& record,
                                                  xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  document.OmitStatus();
  // Without the UEFI bit the document is left with no settings in it, and the result is still kOk.
  if (!HasBootMode(kBootModeUefi)) return kOk;
  EmitUefiParameters(record);
  const xml::Tag mapping("UEFIBootDriveMapping", xml::kTab);
  // Goes through every slot of the record, whatever the chip, where the text report stops at
  // UsableSlots. Empty slots appear with a zero name.
  for (size_t slot = 0; const auto& [name, lun] : record.BootSlots) {
    xml::Line("\t\t<Drive%zu WWPN=\"%s\" LUNID=\"%u\"  />", slot++, ColonHex(name).c_str(), lun);
  }
  return kOk;
}

int XML_PrintNVMeBootFromSANParametersAndDriveMapping(const DeviceRecord& port,
                                                      const HBAParamsRecord& record,
                                                      xml::Framing framing) {
  const bool has_driver = CoreIsEfiAvailableWithAdapter(port);
  xml::PortDocument document(&port, framing);
  document.OmitStatus();
  if (!HasBootMode(kBootModeNvme)) return kOk;

  // The driver's identity is the fallback. It is replaced below when the block can be read, since
  // the block holds the identity stored for booting.
  HostIdentity host = DriverIdentity(port);
  FcNVMeBootParams block;
  const int status = GetNVMeBootDeviceEntries(port, block);
  if (status == kOk) host = {block.host_nqn, HexText(block.host_id)};
  // A failure marks the document but does not cut it short: the switches and the driver's host
  // identity still follow, and the status is returned at the end.
  if (status != kOk) document.Fail(NvmeBlockUnread(port, status).message);
  EmitUefiParameters(record);
  EmitNvmeSettings(record, host);
  const xml::Tag mapping("UEFIBootDriveMapping", xml::kTab);
  // The mapping element is written even without an EFI driver; it is then empty.
  if (has_driver) EmitNvmeDrives(block);
  return status;
}

}  // namespace kavu
