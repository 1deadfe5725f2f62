// The adapters of the HBA API are the machine's ports, listed backwards, so that mixing up an
// adapter index and an instance shows. A port's "hba_index" gives it a number of its own.
#include <algorithm>
#include <utility>
#include <vector>

#include "hbaapi/hbaapi.h"
#include "sim/scsi.h"

namespace sim {
namespace {

// Like the real library, this one lists no adapter until it is loaded.
bool loaded = false;

std::string AdapterName(const Port& port) { return Format("corvane-fc-%u", port.instance); }

// By adapter number: the ports that have one at theirs, the others backwards in the numbers left.
// A number that no port fills stays empty.
std::vector<const Port*> Adapters(const Machine& machine) {
  std::vector<const Port*> adapters;
  for (const Port& port : machine.ports) {
    if (!port.hba_index) continue;
    adapters.resize(std::max<size_t>(adapters.size(), *port.hba_index + 1));
    adapters[*port.hba_index] = &port;
  }
  size_t free = 0;
  for (auto port = machine.ports.rbegin(); port != machine.ports.rend(); ++port) {
    if (port->hba_index) continue;
    while (free < adapters.size() && adapters[free]) ++free;
    if (free == adapters.size()) adapters.push_back(nullptr);
    adapters[free] = &*port;
  }
  return adapters;
}

hba::PortAttributes AttributesOf(const Port& port) {
  return {.node_name = port.node_name,
          .port_name = port.port_name,
          .port_id = port.online ? static_cast<uint32_t>(Big(port.port_id, 0, 3)) : 0,
          .port_type = port.online ? hba::kPortTypeN : hba::kPortTypeUnknown,
          .port_state = port.online ? hba::kPortStateOnline : hba::kPortStateLinkDown,
          .discovered_port_count = static_cast<uint32_t>(port.targets.size())};
}

hba::PortAttributes AttributesOf(const Target& target) {
  return {.node_name = target.node_name,
          .port_name = target.port_name,
          .port_id = static_cast<uint32_t>(Big(target.port_id, 0, 3)),
          .port_type = hba::kPortTypeN,
          .port_state = hba::kPortStateOnline};
}

}  // namespace

extern "C" hba::Status HBA_LoadLibrary() {
  return Serve(__func__, {},
               [](const Call&) { return std::exchange(loaded, true) ? hba::kError : hba::kOk; });
}

extern "C" hba::Status HBA_FreeLibrary() {
  return Serve(__func__, {},
               [](const Call&) { return std::exchange(loaded, false) ? hba::kOk : hba::kError; });
}

extern "C" uint32_t HBA_GetNumberOfAdapters() {
  uint32_t count = 0;
  Serve(__func__, {}, [&](const Call& call) {
    if (loaded) count = Adapters(call.machine()).size();
    return hba::kOk;
  });
  return count;
}

extern "C" hba::Status HBA_GetAdapterName(uint32_t index, char* name) {
  return Serve(__func__, {{"index", index}}, [&](const Call& call) {
    const std::vector<const Port*> adapters = Adapters(call.machine());
    if (!loaded || index >= adapters.size() || !adapters[index]) return hba::kIllegalIndex;
    name[CopyOut(BytesOf(AdapterName(*adapters[index])), name, hba::kAdapterNameSize - 1)] = '\0';
    return hba::kOk;
  });
}

extern "C" hba::Handle HBA_OpenAdapter(const char* name) {
  hba::Handle handle = 0;
  Serve(__func__, {{"name", std::string_view(name)}}, [&](const Call& call) {
    for (const Port& port : call.machine().ports) {
      if (loaded && AdapterName(port) == name) handle = OpenHandle(Api::kHba, port);
    }
    return handle ? hba::kOk : hba::kError;
  });
  return handle;
}

extern "C" void HBA_CloseAdapter(hba::Handle handle) {
  Serve(__func__, handle, {}, [&](const Call&) {
    CloseHandle(handle);
    return hba::kOk;
  });
}

extern "C" hba::Status HBA_GetAdapterAttributes(hba::Handle handle,
                                                hba::AdapterAttributes* attributes) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    *attributes = {.node_name = call.port().node_name, .port_count = 1};
    SetText(attributes->manufacturer, call.card().manufacturer);
    SetText(attributes->serial_number, call.card().serial_number);
    SetText(attributes->model, call.card().model);
    return hba::kOk;
  });
}

extern "C" hba::Status HBA_GetAdapterPortAttributes(hba::Handle handle, uint32_t port,
                                                    hba::PortAttributes* attributes) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    if (port != 0) return hba::kIllegalIndex;
    *attributes = AttributesOf(call.port());
    return hba::kOk;
  });
}

extern "C" hba::Status HBA_GetDiscoveredPortAttributes(hba::Handle handle, uint32_t port,
                                                       uint32_t index,
                                                       hba::PortAttributes* attributes) {
  return Serve(__func__, handle, {{"index", index}}, [&](const Call& call) {
    if (port != 0 || index >= call.port().targets.size()) return hba::kIllegalIndex;
    *attributes = AttributesOf(*call.port().targets[index]);
    return hba::kOk;
  });
}

extern "C" hba::Status HBA_GetPortAttributesByWWN(hba::Handle handle, hba::Wwn port_name,
                                                  hba::PortAttributes* attributes) {
  return Serve(__func__, handle, {{"wwpn", port_name}}, [&](const Call& call) {
    const Target* target = call.port().FindTarget({.id = port_name});
    if (!target && port_name != call.port().port_name) return hba::kIllegalWwn;
    *attributes = target ? AttributesOf(*target) : AttributesOf(call.port());
    return hba::kOk;
  });
}

extern "C" hba::Status HBA_SendScsiInquiry(hba::Handle handle, hba::Wwn port_name, uint64_t lun,
                                           uint8_t evpd, uint32_t page, void* data, uint32_t size,
                                           void* sense, uint32_t sense_size) {
  return Serve(__func__, handle, {{"wwpn", port_name}, {"lun", lun}}, [&](const Call& call) {
    const std::array<uint8_t, 6> cdb = {kScsiInquiry, evpd, static_cast<uint8_t>(page), 0,
                                        static_cast<uint8_t>(size)};
    const ScsiReply reply =
        ExecuteScsi(call, {.id = port_name, .lun = static_cast<uint16_t>(lun)}, cdb);
    CopyOut(reply.data, data, size);
    CopyOut(reply.sense, sense, sense_size);
    if (reply.status == zdm::kCheckCondition) return hba::kCheckCondition;
    return reply.status == zdm::kOk ? hba::kOk : hba::kIllegalWwn;
  });
}

}  // namespace sim
