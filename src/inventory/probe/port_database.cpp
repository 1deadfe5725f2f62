#include "inventory/probe/port_database.h"

#include <algorithm>

#include "frame/buffer.h"
#include "frame/log.h"
#include "inventory/probe/lun_probe.h"
#include "inventory/probe/reply_entries.h"
#include "inventory/probe/target_probe.h"
#include "inventory/targets.h"
#include "zdm/port_database.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using Header = zdm::PortDatabaseHeader;
using Entry = zdm::PortDatabaseEntry;

struct Mode {
  uint32_t code;
  const char* name;
};
constexpr Mode kModes[] = {{zdm::kDatabaseKnown, "Known/Visible/Hidden"},
                           {zdm::kDatabaseFabric, "Fabric"},
                           {zdm::kDatabaseLoop, "Loop"}};

// Each entry has a 16-bit loop id, so a driver that claims more is not believed.
constexpr uint32_t kMaxEntries = UINT16_MAX;

// With room for one entry more than was announced.
constexpr size_t ReplySize(size_t count) { return sizeof(Header) + (count + 1) * sizeof(Entry); }

bool IsUsable(zdm::Status status) { return status == zdm::kOk || status == zdm::kBufferTooSmall; }

std::vector<Entry> ReadDatabase(const DeviceRecord& port, const Mode& mode, int& result) {
  std::array<uint8_t, ReplySize(0)> probe{};
  zdm::Status status = ZDGetPortDatabase(port.handle, mode.code, probe.data(), probe.size());
  if (!IsUsable(status)) {
    CoreLogMessage(kLogWarning,
                   "RetrievePortSummaryForDevice: ZDGetPortDatabase() Returned non-standard error "
                   "while querying count (0x%x) (%s)",
                   status, ZDGetErrorString(status));
    result = -1;
  }
  const uint32_t available = HeaderOf<Header>(probe).available;
  CoreTrace("RetrievePortSummaryForDevice: %s devices: %u", mode.name, available);
  if (available == 0) return {};

  std::optional<Buffer> reply = Buffer::Allocate(ReplySize(std::min(available, kMaxEntries)));
  if (!reply) {
    CoreLogMessage(
        kLogError,
        "RetrievePortSummaryForDevice: Unable to allocate memory for port database information");
    result = -1;
    return {};
  }
  status = ZDGetPortDatabase(port.handle, mode.code, reply->data(), reply->size());
  if (!IsUsable(status)) {
    CoreLogMessage(kLogInfo,
                   "RetrievePortSummaryForDevice: ZDGetPortDatabase() Failed while querying "
                   "information (0x%x) (%s)",
                   status, ZDGetErrorString(status));
    result = -1;
    return {};
  }
  if (status != zdm::kOk) CoreTrace("RetrievePortSummaryForDevice: The port database has grown");
  return EntriesOf<Header, Entry>(reply->view(), HeaderOf<Header>(reply->view()).delivered);
}

// Only the known devices have these.
void TakeBinding(TargetRecord& target, const Entry& entry) {
  target.TargetLoopID = entry.loop_id;
  target.PortDatabaseWord = entry.database_word;
  target.TargetMultipathControl = entry.multipath_control;
  target.DiscTargetProperty.target_id = entry.target_id;
}

void TakeProtocol(const DeviceRecord& port, TargetRecord& target, const Entry& entry) {
  zdm::TargetProperty& property = target.DiscTargetProperty;
  if (!(entry.device_flags & zdm::kDatabaseNvme)) {
    property.target_type = zdm::kTargetTypeFcp;
    return;
  }
  target.TargetFlags |= kTargetNvme;
  property.target_type = zdm::kTargetTypeNvme;
  property.port_type = zdm::kPortTypeNvme;
  if (ReadNvmeTargetInfo(port, target)) return;
  // What it told SCSI will have to do.
  zdm::NvmeTargetInfo& info = target.NvmeTargetInfo;
  ByteWriter::OfRecord(info.firmware_revision).Put(0, ByteView::OfRecord(target.Inquiry.revision));
  ByteWriter::OfRecord(info.serial_number)
      .Put(0, ByteView(target.SerialNumber).Clip(0, info.serial_number.size()));
}

void MarkUnconfigured(TargetRecord& target, const Mode& mode) {
  target.TargetAgentFlags = kTargetOnlyInDatabase;
  target.TargetMultipathControl = target.newMultipathControl = kMultipathUnconfigured;
  target.TargetFlags = kTargetReady;
  target.DiscTargetProperty.bus = target.DiscTargetProperty.target_id = kUnassignedId;
  if (mode.code == zdm::kDatabaseFabric) target.TargetLoopID = kUnassignedId;
}

TargetRecord TargetFrom(const DeviceRecord& port, const Entry& entry, const Mode& mode) {
  TargetRecord target = CreateNewTarget();
  zdm::TargetProperty& property = target.DiscTargetProperty;
  property.node_name = entry.node_name;
  property.port_name = entry.port_name;
  property.port_id = entry.port_id;
  property.bus = entry.bus;
  property.loop_id = entry.loop_id;
  target.TargetFlags = entry.device_flags & ~kTargetReady;
  target.TargetAbilityFlags = kTargetConfirmed;
  TakeBinding(target, entry);
  TakeProtocol(port, target, entry);
  if (mode.code != zdm::kDatabaseKnown) MarkUnconfigured(target, mode);
  if (!LoadBeaconState(port, target)) {
    CoreLogMessage(
        kLogWarning,
        "RetrievePortSummaryForDevice: Unable to read persist target beacon, may not exist");
  }
  return target;
}

void AddTarget(const DeviceRecord& port, TargetRecord target, int& result) {
  const std::string name = ColonHex(target.wwpn());
  if (target.TargetAgentFlags != kTargetConfigured) {
    CoreTrace("Port-summary target (%s) - UNCONFIGURED", name.c_str());
  } else if (ProbeReadiness(port, target)) {
    IdentifyTarget(port, target);
    result = RetrieveLunsForTarget(port, target);
  } else {
    CoreLogMessage(kLogInfo, "Unable to query port (%s) for inquiry/lun data", name.c_str());
    result = -1;
  }
  CoreLogMessage(kLogInfo, "Adding port-summary recognized target [Port=(%s)]", name.c_str());
  AddTargetToTargetList(port, std::move(target));
}

}  // namespace

int RetrievePortSummaryForDevice(const DeviceRecord& port) {
  const bool by_port_name = BindsByPortName(port);
  int result = 0;
  for (const Mode& mode : kModes) {
    for (const Entry& entry : ReadDatabase(port, mode, result)) {
      if (!by_port_name && entry.port_id == PortId{}) continue;
      if (TargetRecord* known = FindBoundTarget(port, by_port_name, entry.node_name,
                                                entry.port_name, entry.port_id)) {
        known->DiscTargetProperty.loop_id = entry.loop_id;
        if (mode.code == zdm::kDatabaseKnown) TakeBinding(*known, entry);
        TakeProtocol(port, *known, entry);
      } else if (IsNullTarget(entry.node_name)) {
        CoreTrace("RetrievePortSummaryForDevice: Skipping a null entry");
      } else {
        AddTarget(port, TargetFrom(port, entry, mode), result);
      }
    }
  }
  return result;
}

}  // namespace kavu
