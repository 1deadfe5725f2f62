#include "zdm/targets.h"

#include "sim/scsi.h"

namespace sim {
namespace {

constexpr uint64_t kTape = 1;  // the peripheral device type

void DescribeCongestion(const Value& congestion, zdm::TargetProperty& property) {
  congestion["state"].Override(property.congestion_state);
  congestion["link_integrity_events"].Override(property.link_integrity_events);
  congestion["virtual_lane"].Override(property.virtual_lane_state);
  congestion["io_throttling"].Override(property.io_throttling);
  congestion["seconds_since_last_event"].Override(property.seconds_since_last_event);
  congestion["current_events"].Override(property.current_events);
  congestion["link_integrity_type"].Override(property.link_integrity_type);
  congestion["link_integrity_threshold"].Override(property.link_integrity_threshold);
  congestion["delivery_reason"].Override(property.delivery_reason);
  congestion["type"].Override(property.peer_congestion_type);
  congestion["period_ms"].Override(property.peer_congestion_period_ms);
}

// The kernel's letters for its disk number `index`: a to z, then aa.
std::string DiskLetters(uint64_t index) {
  std::string letters;
  for (++index; index > 0; index = (index - 1) / 26) letters.insert(0, 1, 'a' + (index - 1) % 26);
  return letters;
}

// Names are unique in the machine and stay put when a link goes down, so they have gaps.
std::string DeviceName(const Call& call, const Target& target, const LunRange& range,
                       uint32_t lun) {
  const Machine& machine = call.machine();
  const uint32_t instance = call.port().instance;
  if (target.nvme)
    return Format("/dev/nvme%zun%u", instance * machine.targets.size() + target.index, lun);
  const uint32_t number = instance * machine.lun_count + range.index + lun - range.first;
  if (range.spec["type"].Number() == kTape) return Format("/dev/st%u", number);
  return "/dev/sd" + DiskLetters(number + 1);  // the host's own disk is /dev/sda
}

// Asked for each LUN. An id is nearly always the target's position, so that is tried first.
const Target* TargetWithId(const Port& port, uint16_t id) {
  const auto has_id = [&](const Target* target) { return port.TargetId(*target) == id; };
  if (id < port.targets.size() && has_id(port.targets[id])) return port.targets[id];
  const auto found = std::ranges::find_if(port.targets, has_id);
  return found == port.targets.end() ? nullptr : *found;
}

}  // namespace

extern "C" zdm::Status ZDGetDiscTargetProperty(zdm::Handle handle, uint32_t, uint32_t index,
                                               uint32_t, zdm::TargetProperty* property) {
  return Serve(__func__, handle, {{"index", index}}, [&](const Call& call) {
    if (index >= call.port().targets.size()) return zdm::kDeviceNotFound;
    const Target& target = *call.port().targets[index];
    *property = {
        .node_name = target.node_name,
        .port_name = target.port_name,
        .port_id = target.port_id,
        .target_id = call.port().TargetId(target),
        .port_type = target.nvme ? zdm::kPortTypeNvme : zdm::kPortTypeFcp,
        .state = static_cast<uint8_t>(target.spec["state"].Number(1)),
        .target_type = target.nvme ? zdm::kTargetTypeNvme : zdm::kTargetTypeFcp,
        .loop_id = static_cast<uint16_t>(target.spec["loop_id"].Number(index)),
    };
    DescribeCongestion(target.spec["congestion"], *property);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetNVMeTargetInfo(zdm::Handle handle, const zdm::PortAddress* address,
                                           zdm::NvmeTargetInfo* info) {
  return Serve(__func__, handle, {{"wwpn", address->id}}, [&](const Call& call) {
    const Target* target = call.port().FindTarget(*address);
    if (!target) return zdm::kDeviceNotFound;
    if (!target->nvme) return zdm::kNotSupported;
    const Value& spec = target->spec;
    const std::string serial = SerialNumber(*target, spec);
    *info = {.vendor_id = 0x1D0A, .subsystem_vendor_id = 0x1D0A, .ieee_oui = {0x00, 0x60, 0x16}};
    SetText(info->serial_number, serial, ' ');
    SetText(info->model, spec["product"].Text("Array 400"), ' ');
    SetText(info->firmware_revision, spec["revision"].Text("0310"), ' ');
    SetText(info->nqn, spec["nqn"].Text("nqn.2019-08.example.halden:" + serial));
    info->controller_id = spec["controller_id"].Number(1);
    CopyOut(target->node_name, info->guid.data(), 8);
    CopyOut(target->port_name, info->guid.data() + 8, 8);
    return zdm::kOk;
  });
}

extern "C" zdm::Status mxa_get_os_device_name_by_handle(zdm::Handle handle, uint16_t target_id,
                                                        uint16_t lun, char* name) {
  return Serve(__func__, handle, {{"target", target_id}, {"lun", lun}}, [&](const Call& call) {
    const Target* target = TargetWithId(call.port(), target_id);
    const LunRange* range = target ? target->FindLun(lun) : nullptr;
    if (!range) return zdm::kDeviceNotFound;
    const std::string text = range->spec["os_name"].Text(DeviceName(call, *target, *range, lun));
    name[CopyOut(BytesOf(text), name, zdm::kOsDeviceNameSize - 1)] = '\0';
    return zdm::kOk;
  });
}

}  // namespace sim
