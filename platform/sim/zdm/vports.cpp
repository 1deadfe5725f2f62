// Virtual ports and virtual SANs. Ids are handed out from 1, the lowest free one first. The fault
// word "corrupt" makes a creation or a deletion succeed without doing anything.
#include "zdm/vports.h"

#include <algorithm>

#include "sim/call.h"
#include "zdm/vsans.h"

namespace sim {
namespace {

constexpr char kVsansFile[] = "vsans";
constexpr uint32_t kNoVsan = 0;

using Ids = std::vector<uint32_t>;

bool Has(const Ids& ids, uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

uint32_t LowestFree(const Ids& used) {
  uint32_t id = 1;
  while (Has(used, id)) ++id;
  return id;
}

template <typename Predicate>
Ids VportIds(const Port& port, Predicate counts) {
  Ids ids;
  for (const VirtualPort& vport : port.virtual_ports) {
    if (counts(vport)) ids.push_back(vport.id);
  }
  return ids;
}

Ids Members(const Port& port, uint32_t vsan_id) {
  return VportIds(port, [&](const VirtualPort& vport) { return vport.vsan_id == vsan_id; });
}

// At first a port has those that the description binds its virtual ports to.
Ids Vsans(const Port& port) {
  if (auto saved = port.state.List<uint32_t>(kVsansFile)) return *saved;
  Ids ids;
  for (const VirtualPort& vport : port.virtual_ports) {
    if (vport.vsan_id != kNoVsan && !Has(ids, vport.vsan_id)) ids.push_back(vport.vsan_id);
  }
  return ids;
}

bool IsNameInUse(const Machine& machine, const zdm::Wwn& name) {
  return std::any_of(machine.ports.begin(), machine.ports.end(),
                     [&](const Port& port) { return port.port_name == name; });
}

zdm::Status Rebind(const char* name, zdm::Handle handle, uint32_t vsan_id, uint32_t vport_id,
                   bool bind) {
  return Serve(name, handle, {{"vsan", vsan_id}, {"vport", vport_id}}, [&](const Call& call) {
    const Port& port = call.port();
    const Ids vsans = Vsans(port);
    if (!Has(vsans, vsan_id)) return zdm::kInvalidParameter;
    if (!Has(Members(port, bind ? kNoVsan : vsan_id), vport_id)) return zdm::kInvalidVirtualPort;
    std::vector<VirtualPort> all = port.virtual_ports;
    for (VirtualPort& vport : all) {
      if (vport.id == vport_id) vport.vsan_id = bind ? vsan_id : kNoVsan;
    }
    port.state.SaveList(kVsansFile, vsans);
    SaveVirtualPorts(port, all);
    return zdm::kOk;
  });
}

}  // namespace

extern "C" zdm::Status ZDCreateVport(zdm::Handle handle, const uint8_t* node_name,
                                     const uint8_t* port_name, uint32_t options,
                                     uint32_t* vport_id) {
  VirtualPort vport{};
  std::copy_n(node_name, vport.node_name.size(), vport.node_name.begin());
  std::copy_n(port_name, vport.port_name.size(), vport.port_name.begin());
  const Args args = {{"wwpn", vport.port_name}, {"options", options}};
  return Serve(__func__, handle, args, [&](const Call& call) {
    const Port& port = call.port();
    if (port.parent) return zdm::kNotSupported;
    if (IsNameInUse(call.machine(), vport.port_name)) return zdm::kInvalidParameter;
    vport.id = LowestFree(VportIds(port, [](const VirtualPort&) { return true; }));
    if (vport.id >= zdm::kMaxVirtualPorts) return zdm::kNoMemory;
    *vport_id = vport.id;
    if (call.effect() == "corrupt") return zdm::kOk;
    std::vector<VirtualPort> all = port.virtual_ports;
    all.push_back(vport);
    SaveVirtualPorts(port, all);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDDeleteVport(zdm::Handle handle, uint32_t vport_id) {
  return Serve(__func__, handle, {{"vport", vport_id}}, [&](const Call& call) {
    std::vector<VirtualPort> all = call.port().virtual_ports;
    if (std::erase_if(all, [&](const VirtualPort& vport) { return vport.id == vport_id; }) == 0) {
      return zdm::kInvalidVirtualPort;
    }
    if (call.effect() != "corrupt") SaveVirtualPorts(call.port(), all);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDVsanCreate(zdm::Handle handle, uint32_t* vsan_id) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    Ids vsans = Vsans(call.port());
    if (vsans.size() >= zdm::kMaxVirtualSans) return zdm::kNoMemory;
    *vsan_id = vsans.emplace_back(LowestFree(vsans));
    if (call.effect() != "corrupt") call.port().state.SaveList(kVsansFile, vsans);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDVsanDelete(zdm::Handle handle, uint32_t vsan_id) {
  return Serve(__func__, handle, {{"vsan", vsan_id}}, [&](const Call& call) {
    Ids vsans = Vsans(call.port());
    if (std::erase(vsans, vsan_id) == 0) return zdm::kInvalidParameter;
    if (!Members(call.port(), vsan_id).empty()) return zdm::kBusy;
    call.port().state.SaveList(kVsansFile, vsans);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDVsanBind(zdm::Handle handle, uint32_t vsan_id, uint32_t vport_id) {
  return Rebind(__func__, handle, vsan_id, vport_id, true);
}

extern "C" zdm::Status ZDVsanUnbind(zdm::Handle handle, uint32_t vsan_id, uint32_t vport_id) {
  return Rebind(__func__, handle, vsan_id, vport_id, false);
}

extern "C" zdm::Status ZDVsanGetinfo(zdm::Handle handle, uint32_t index,
                                     zdm::VirtualSanInfo* info) {
  return Serve(__func__, handle, {{"index", index}}, [&](const Call& call) {
    const Ids vsans = Vsans(call.port());
    if (index >= vsans.size()) return zdm::kNoData;
    const Ids members = Members(call.port(), vsans[index]);
    const uint32_t used = vsans.size();
    *info = {.free_count = zdm::kMaxVirtualSans - used,
             .used_count = used,
             .vsan_id = vsans[index],
             .vport_count = static_cast<uint32_t>(members.size())};
    std::copy_n(members.begin(), std::min(members.size(), info->vport_ids.size()),
                info->vport_ids.begin());
    return zdm::kOk;
  });
}

}  // namespace sim
