#include "report/adapter_header.h"

#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/os.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/port_status.h"
#include "report/lines.h"
#include "zdm/status.h"

namespace kavu {
namespace {

std::string IdentityLine(const DeviceRecord& port) {
  const std::string name = Format("HBA Instance %u: %s", port.instance, DisplayModel(port).c_str());
  if (isFCOeHBA(port)) return name;
  const bool is_virtual = isVirtualPortHBA(port);
  return name + Format(" %s %d WWPN %s PortID %s", is_virtual ? "vPort" : "Port",
                       is_virtual ? GetVirtualPortID(port) : GetPortIndex(port),
                       ColonHex(port.wwpn()).c_str(), ColonHex(port.port_id()).c_str());
}

}  // namespace

std::string ShownPortState(DeviceRecord& port) {
  return ShownPortState(port, GetAdapterStatus(port));
}

std::string ShownPortState(const DeviceRecord& port, const AdapterStatus& status) {
  return ReadOrUnknown(port.instance, kPortStateRead,
                       status.text.empty() ? std::nullopt : std::optional(status.text));
}

bool RefreshPortStateForReport(DeviceRecord& port) {
  if (ReadHBADevicePortStatus(port)) return true;
  NoteUnread(port.instance, kPortStateRead);
  return false;
}

std::string FreshPortState(DeviceRecord& port) {
  if (!RefreshPortStateForReport(port)) return ReadOrUnknown(port.instance, kPortStateRead, {});
  return ShownPortState(port);
}

void PrintHBAHeader(DeviceRecord& port) {
  PrintRule();
  vumoPrint("%s", IdentityLine(port).c_str());
  vumoPrint("Link: %s", ShownPortState(port).c_str());
  PrintRule();
}

void PrintPortNumberField(const DeviceRecord& port) {
  if (isVirtualPortHBA(port)) {
    PrintFormattedField("Virtual Port", "%d", GetVirtualPortID(port));
  } else {
    PrintFormattedField("HBA Port", "%d", GetPortIndex(port));
  }
}

void PrintPortIdentityFields(DeviceRecord& port) {
  PrintField("HBA Model", port.model());
  PrintFormattedField("HBA Instance", "%u", port.instance);
  PrintPortNumberField(port);
  PrintField("Node Name", ColonHex(port.wwnn()));
  PrintField("Port Name", ColonHex(port.wwpn()));
  PrintField("Port ID", ColonHex(port.port_id()));
  PrintField("HBA Status", ShownPortState(port));
}

bool ShowsEnodeAddress(const DeviceRecord& port) {
  const ChipType chip = port.chip_type();
  return chip == kChip8001 || chip == kChip8021 || chip == kChipPavon;
}

std::string SerialNumberOf(const DeviceRecord& port) {
  const std::string serial_number = GetAdapterSerialNo(port);
  return serial_number.empty() ? GetAdapterSerialNoFromAPIs(port) : serial_number;
}

int DisplayAdapterHostInfo(const DeviceRecord& port, std::FILE* stream) {
  if (stream == nullptr) stream = stdout;
  std::fprintf(stream, "#Host Name: %s\n", OSSGetHostName().c_str());
  std::fprintf(stream, "#HBA Model: %s\n", port.model().c_str());
  std::fprintf(stream, "#HBA Serial Number: %s\n", ShownText(SerialNumberOf(port)).c_str());
  std::fprintf(stream, "#HBA Port: %d\n", GetPortIndex(port));
  std::fprintf(stream, "#HBA WWPN: %s\n", ColonHex(port.wwpn()).c_str());
  return kOk;
}

int DisplayNVMeHostInfo(const DeviceRecord& port, unsigned lines) {
  zdm::NvmeHostInfo info{};
  const zdm::Status status = ZDGetNVMeHostInfo(port.handle, 0, &info);
  Trace("DisplayNVMeHostInfo: ZDGetNVMeHostInfo() return 0x%X (%s)", status,
        ZDGetErrorString(status));

  const bool read = status == zdm::kOk;
  if (lines & kShowHostNqn) {
    vumoPrint("Host NQN       : %s",
              read ? ShownText(DeviceText(info.host_nqn)).c_str() : kNotAvailable);
  }
  // An ID that could not be read is not shown as the zeros of the empty block.
  if (lines & kShowHostId) {
    vumoPrint("Host ID        : %s", read ? HexText(info.host_id).c_str() : kNotAvailable);
  }
  return read ? kOk : kAdapterNotFound;
}

}  // namespace kavu
