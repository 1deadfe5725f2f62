#include "tables/board/fcoe_info.h"

#include <algorithm>

#include "command/unread_reads.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/chip_set.h"
#include "inventory/port_status.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "tables/board/converged_messages.h"
#include "xml/adapter_element.h"
#include "zdm/converged.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr ChipSet kConvergedChips = {kChip8001, kChip8021, kChip8031, kChipPavon};
constexpr unsigned kMaxFrameSize = 2500;

void ReadFcoeData(const DeviceRecord& port, FcoeGeneralInfo& info) {
  zdm::FcoePortData data{};
  uint32_t size = sizeof data;
  if (ZDGetCnaPortData(port.handle, 0, zdm::kCnaFcoeData, &data, &size) != zdm::kOk) return;
  info.fcoe_data_read = true;
  info.vlan_id = data.vlan_id;
  info.addressing_mode = data.addressing_mode;
  std::ranges::reverse_copy(data.vn_port_mac, info.vn_port_mac.begin());
}

void NoteVersion(const zdm::CnaVersion& entry, FcoeGeneralInfo& info) {
  FcoeGeneralInfo::Version version{};
  ByteWriter(version).Put(
      0, ByteView(entry.bytes).Clip(0, std::min<size_t>(entry.length, version.size())));
  const char* name = "Unknown region";
  if (entry.region == zdm::region::kNicMpiFirmware) {
    name = "NIC MPI firmware";
    if (entry.running != 0) info.mpi_version = version;
  } else if (entry.region == zdm::region::kEdcFirmware) {
    name = "EDC PHY firmware";
    if (entry.running != 0) info.edc_version = version;
  } else if (entry.region == zdm::region::kNicBootCode) {
    name = "NIC boot code";
  }
  Trace("DisplayCNAGeneralInfo: %s (0x%x), %s version %u.%u.%u", name, entry.region,
        entry.running != 0 ? "running" : "flash", version[0], version[1], version[2]);
}

zdm::Status ReadVersions(const DeviceRecord& port, FcoeGeneralInfo& info) {
  zdm::CnaVersionList list{};
  list.count = list.entries.size();
  uint32_t size = sizeof list;
  const zdm::Status status = ZDGetCnaPortData(port.handle, 0, zdm::kCnaVersions, &list, &size);
  if (status != zdm::kOk && status != zdm::kBufferTooSmall) return status;
  for (const zdm::CnaVersion& entry : list.entries) NoteVersion(entry, info);
  info.versions_read = true;
  return zdm::kOk;
}

constexpr char kFcoeDataRead[] = "the FCoE port data";
constexpr char kVersionsRead[] = "the CNA firmware versions";

std::string VersionText(const DeviceRecord& port, const FcoeGeneralInfo& info,
                        const FcoeGeneralInfo::Version& version) {
  const auto text = Format("%02d.%02d.%02d", version[0], version[1], version[2]);
  return ReadOrUnknown(port.instance, kVersionsRead,
                       info.versions_read ? std::optional(text) : std::nullopt);
}

// A field of the FCoE port data as read, or Unknown.
std::string FcoeField(const DeviceRecord& port, const FcoeGeneralInfo& info, std::string text) {
  return ReadOrUnknown(port.instance, kFcoeDataRead,
                       info.fcoe_data_read ? std::optional(std::move(text)) : std::nullopt);
}

const char* AddressingModeText(const FcoeGeneralInfo& info) {
  return info.addressing_mode == zdm::kFabricProvidedAddress ? "FPMA" : "SPMA";
}

std::optional<Outcome> ShowBody(DeviceRecord& port) {
  if (!kConvergedChips.Has(port)) {
    return Failure(kAdapterNotFound, "Adapter %u (%s) is not a Converged Network Adapter type!",
                   port.instance, DisplayModel(port).c_str());
  }
  FcoeGeneralInfo info;
  ReadFcoeData(port, info);
  const zdm::Status status = ReadVersions(port, info);
  output.bXmlOutPut ? XML_EmitPrintFCoEGenInfo(port, info) : PrintFCoEGenInfo(port, info);
  if (status != zdm::kOk) return CnaDataUnreadable(port, status);
  return std::nullopt;
}

int EmitGeneralInfo(DeviceRecord& port, bool header, bool footer) {
  if (header) {
    XML_EmitMainHeader();
    XML_EmitHBAHeader(&port);
  }
  const Outcome outcome = ShowBody(port).value_or(Outcome{});
  if (footer) XML_EmitHBAFooter();
  if (header) xml::WriteStatus(XmlStatusOf(outcome));
  if (header && footer) XML_EmitMainFooter();
  return outcome.result;
}

}  // namespace

int DisplayCNAGeneralInfo(DeviceRecord* port, bool header, bool footer) {
  if (port == nullptr) {
    if (output.bXmlOutPut && !header) return kAdapterNotFound;
    return ReportInFrame(Failure(kAdapterNotFound, kAdapterNotFoundText), header, footer);
  }
  if (output.bXmlOutPut) return EmitGeneralInfo(*port, header, footer);
  PrintHBAHeader(*port);
  const std::optional<Outcome> failure = ShowBody(*port);
  return failure ? Report(*failure) : 0;
}

void PrintFCoEGenInfo(DeviceRecord& port, const FcoeGeneralInfo& info) {
  PrintRule(kConvergedRuleWidth);
  vumoPrint("General Info");
  PrintRule(kConvergedRuleWidth);
  // A port that is not online has no FCoE data to show; one whose state could not be read may be.
  const bool down = port.DeviceStatus != 0;
  const std::optional<int> state = down ? std::nullopt : ReadHBADevicePortStatus(port);
  const ChipType chip = port.chip_type();
  const bool physical = !isVirtualPortHBA(port);
  const bool glennor = physical && chip == kChip8001;
  const bool edc = glennor && isEDCUpdateSupported(port);
  const bool cna = physical && (chip == kChip8031 || chip == kChipPavon);
  const auto field = [&](std::string text) -> std::string {
    if (!down && !state) return ReadOrUnknown(port.instance, kPortStateRead, std::nullopt);
    return state == zdm::kPortOnline ? FcoeField(port, info, std::move(text)) : kNotAvailable;
  };
  const Row rows[] = {
      {"MPI FW Version", nullptr, glennor ? VersionText(port, info, info.mpi_version) : "",
       glennor},
      {"EDC FW Version", nullptr, edc ? VersionText(port, info, info.edc_version) : "", edc},
      {"CNA FW Version", nullptr, cna ? VersionText(port, info, info.mpi_version) : "", cna},
      {"VN Port MAC Address", nullptr, field(ColonHex(info.vn_port_mac))},
      {"VLAN ID", nullptr, field(std::to_string(info.vlan_id))},
      {"Max Frame Size", nullptr, Format("%u (Baby Jumbo)", kMaxFrameSize)},
      {"Addressing Mode", nullptr, field(AddressingModeText(info))},
  };
  PrintRows(rows);
  PrintRule(kConvergedRuleWidth);
}

void XML_EmitPrintFCoEGenInfo(const DeviceRecord& port, const FcoeGeneralInfo& info) {
  const xml::Tag fcoe("FCoE");
  xml::Element general("GenenalInfo", {.indent = "", .opening_line = "<GenenalInfo "});
  if (!isVirtualPortHBA(port) && !isR7NHBA(port)) {
    general.Add("MPIFwVersion", VersionText(port, info, info.mpi_version));
    if (port.chip_type() > kChip8000 && isEDCUpdateSupported(port)) {
      general.Add("EDCFWVersion", VersionText(port, info, info.edc_version));
    }
  }
  general.Add("VNPortMacAddress", FcoeField(port, info, ColonHex(info.vn_port_mac)));
  general.Add("VLANId", FcoeField(port, info, std::to_string(info.vlan_id)));
  general.AddFormatted("MaxFrameSize", "%u %s", kMaxFrameSize, "Baby Jumbo");
  general.Add("AddressingMode", FcoeField(port, info, AddressingModeText(info)));
}

}  // namespace kavu
