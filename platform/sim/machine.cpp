#include "sim/machine.h"

#include "sim/session.h"
#include "zdm/device.h"
#include "zdm/pci_ids.h"

namespace sim {
namespace {

constexpr char kVirtualPortsFile[] = "vports";

// The names that things get when their description gives none.
constexpr uint64_t kAdapterNodeNames = 0x2000'0024'FF00'0000;
constexpr uint64_t kAdapterPortNames = 0x2100'0024'FF00'0000;
constexpr uint64_t kTargetNodeNames = 0x5006'0160'B000'0000;
constexpr uint64_t kTargetPortNames = 0x5006'0168'B000'0000;
constexpr uint32_t kAdapterPortIds = 0x010000;
constexpr uint32_t kTargetPortIds = 0x020000;
constexpr uint32_t kArea = 0x100;  // the step between the port ids of two switch ports

// The name given at `value` plus `step`, as members of a repeat count take; else `fallback`.
template <size_t N>
std::array<uint8_t, N> NameAt(const Value& value, uint64_t step, uint64_t fallback) {
  std::array<uint8_t, N> name{};
  Bytes bytes;
  PutBig(bytes, 0, N, value ? Big(value.Hex(name), 0, N) + step : fallback);
  CopyOut(bytes, name.data(), N);
  return name;
}

// One member of a list after the "count" of each entry is spelled out.
struct Member {
  Value spec;
  uint32_t repeat;  // its position among the copies of its entry
};

// The members of a list, for which a plain number stands for that many without a description.
std::vector<Member> Members(const Value& list, uint32_t fallback = 0) {
  if (!list || list.IsNumber()) return std::vector<Member>(list.Number(fallback));
  std::vector<Member> members;
  for (const Value& item : list.Items()) {
    const uint64_t count = item["count"].Number(1);
    for (uint32_t repeat = 0; repeat < count; ++repeat) members.push_back({item, repeat});
  }
  return members;
}

std::vector<LunRange> ReadLuns(const Value& target, uint32_t first) {
  const Value luns = target["luns"];
  if (!luns || luns.IsNumber()) {
    return {{.first = first, .count = static_cast<uint32_t>(luns.Number(1)), .spec = target}};
  }
  std::vector<LunRange> ranges;
  for (const Value& lun : luns.Items()) {
    LunRange range{.first = first, .count = 1, .spec = lun.Over(target)};
    lun["id"].Override(range.first);
    lun["count"].Override(range.count);
    first = range.first + range.count;
    ranges.push_back(range);
  }
  return ranges;
}

void AddTarget(Machine& machine, const Member& member) {
  const auto& [spec, repeat] = member;
  const uint32_t index = machine.targets.size();
  const bool nvme = spec["protocol"].Choice({"fcp", "nvme"}) == 1;
  machine.targets.push_back({
      .index = index,
      .name = spec["name"].Text(),
      .node_name = NameAt<8>(spec["wwnn"], repeat, kTargetNodeNames + index + 1),
      .port_name = NameAt<8>(spec["wwpn"], repeat, kTargetPortNames + index + 1),
      .port_id = NameAt<3>(spec["port_id"], repeat * kArea, kTargetPortIds + index * kArea),
      .nvme = nvme,
      .luns = ReadLuns(spec, nvme ? 1 : 0),  // namespaces count from 1
      .spec = spec,
  });
  for (LunRange& range : machine.targets.back().luns) {
    range.index = machine.lun_count;
    machine.lun_count += range.count;
  }
}

std::vector<const Target*> TargetsSeen(const Machine& machine, const Value& sees, bool all) {
  std::vector<const Target*> seen;
  const auto add = [&](const std::string* name) {
    for (const Target& target : machine.targets) {
      if (!name || target.name == *name) seen.push_back(&target);
    }
  };
  if (!sees && all) add(nullptr);
  for (const Value& item : sees.Items()) {
    const size_t before = seen.size();
    const std::string name = item.Text();
    add(&name);
    if (seen.size() == before) item.Reject("no target has this name");
  }
  return seen;
}

std::vector<VirtualPort> ReadVirtualPorts(const Port& port, const Value& list) {
  if (auto saved = port.state.List<VirtualPort>(kVirtualPortsFile)) return *saved;
  std::vector<VirtualPort> virtual_ports;
  for (const auto& [spec, repeat] : Members(list)) {
    const uint32_t id = spec["id"] ? spec["id"].Number() + repeat : virtual_ports.size() + 1;
    const uint64_t in_second_byte = uint64_t{id} << 48;
    VirtualPort vport{
        .id = id,
        .node_name = NameAt<8>(spec["wwnn"], repeat, Big(port.node_name, 0, 8) + in_second_byte),
        .port_name = NameAt<8>(spec["wwpn"], repeat, Big(port.port_name, 0, 8) + in_second_byte),
    };
    spec["vsan"].Override(vport.vsan_id);
    spec["qos_type"].Override(vport.qos_type);
    spec["qos_value"].Override(vport.qos_value);
    virtual_ports.push_back(vport);
  }
  return virtual_ports;
}

uint32_t NextInstance(const Machine& machine) {
  return machine.ports.empty() ? 0 : machine.ports.back().instance + 1;
}

void AddPort(Machine& machine, Card& card, const Member& member) {
  const auto& [own, repeat] = member;
  const uint32_t position = card.ports.size();
  const uint32_t serial = (card.index + 1) << 8 | position;
  const Value spec = own.Over(card.spec);
  Port port{
      .card = &card,
      .instance = static_cast<uint32_t>(own["instance"].Number(NextInstance(machine))),
      .number = static_cast<uint32_t>(own["number"].Number(position + 1)),
      .pci_function = static_cast<uint32_t>(own["function"].Number(position)),
      .interface_type = spec["interface"].Choice({"fc", "fcoe"}) == 0 ? zdm::kInterfaceFibreChannel
                                                                      : zdm::kInterfaceFcoe,
      .node_name = NameAt<8>(own["wwnn"], repeat, kAdapterNodeNames + serial),
      .port_name = NameAt<8>(own["wwpn"], repeat, kAdapterPortNames + serial),
      .port_id =
          NameAt<3>(own["port_id"], repeat * kArea, kAdapterPortIds + machine.ports.size() * kArea),
      .online = spec["link"]["state"].Number(zdm::kPortOnline) == zdm::kPortOnline &&
                spec["online"].Flag(true),
      .spec = spec,
      .state = card.state.Below(Format("port%u", position)),
  };
  if (port.instance < NextInstance(machine)) own["instance"].Reject("instances must rise");
  if (const Value index = own["hba_index"]) {
    constexpr uint64_t kMostAdapters = 256;
    if (index.Number() >= kMostAdapters) index.Reject("expected a number below 256");
    port.hba_index = static_cast<uint32_t>(index.Number());
    if (std::ranges::find(machine.ports, port.hba_index, &Port::hba_index) != machine.ports.end())
      index.Reject("another port has this adapter number");
  }
  if (port.online) port.targets = TargetsSeen(machine, spec["sees"], true);
  port.virtual_ports_stamp = StampOf(port.state.Path(kVirtualPortsFile));
  port.virtual_ports = ReadVirtualPorts(port, spec["vports"]);
  port.virtual_ports_now = port.virtual_ports;
  card.ports.push_back(&machine.ports.emplace_back(std::move(port)));
}

void AddCard(Machine& machine, const Value& own) {
  if (!own["device"]) own.Reject("a card needs a \"device\"");
  const uint32_t index = machine.cards.size();
  const Value spec = own.Over(machine.spec);
  const Chip chip = FindChip(own["device"].Number());
  Card& card = machine.cards.emplace_back(Card{
      .index = index,
      .chip = chip,
      .subsystem_vendor_id = static_cast<uint16_t>(spec["ssvid"].Number(zdm::pci::kVendor)),
      .subsystem_device_id = static_cast<uint16_t>(spec["ssdid"].Number(chip.subsystem_device_id)),
      .manufacturer = spec["manufacturer"].Text("Corvane Corporation"),
      .model = spec["model"].Text(chip.model),
      .serial_number = spec["serial"].Text(Format("RFD2211A%05u", 10001 + index)),
      .spec = spec,
      .state = machine.state.Below(Format("card%u", index)),
  });
  for (const Member& port : Members(spec["ports"], 1)) AddPort(machine, card, port);
}

// A virtual port shares the domain and the area of its parent's port id.
void AddVirtualPort(Machine& machine, const Port& parent, const VirtualPort& vport) {
  Port port = parent;
  port.instance = NextInstance(machine);
  port.interface_type = zdm::kInterfaceVirtual;
  port.node_name = vport.node_name;
  port.port_name = vport.port_name;
  port.port_id[2] = static_cast<uint8_t>(vport.id);
  port.targets.clear();
  if (port.online) port.targets = TargetsSeen(machine, parent.spec["vports_see"], false);
  port.virtual_ports.clear();
  port.hba_index.reset();
  port.parent = &parent;
  port.vport = vport;
  port.state = parent.state.Below(Format("vport%u", vport.id));
  machine.ports.push_back(std::move(port));
}

}  // namespace

const LunRange* Target::FindLun(uint32_t number) const {
  for (const LunRange& range : luns) {
    if (number - range.first < range.count) return &range;
  }
  return nullptr;
}

const Target* Port::FindTarget(const zdm::PortAddress& address) const {
  if (address.type == zdm::kAddressByPortName && last_addressed < targets.size() &&
      targets[last_addressed]->port_name == address.id) {
    return targets[last_addressed];
  }
  const zdm::PortId id = {address.id[0], address.id[1], address.id[2]};
  for (last_addressed = 0; last_addressed < targets.size(); ++last_addressed) {
    const Target* target = targets[last_addressed];
    if ((address.type == zdm::kAddressByPortName && target->port_name == address.id) ||
        (address.type == zdm::kAddressByNodeName && target->node_name == address.id) ||
        (address.type == zdm::kAddressByPortId && target->port_id == id)) {
      return target;
    }
  }
  return nullptr;
}

uint16_t Port::TargetId(const Target& target) const {
  const auto position = std::find(targets.data(), targets.data() + targets.size(), &target);
  return static_cast<uint16_t>(target.spec["target_id"].Number(position - targets.data()));
}

Machine::Machine(const Value& description, const Store& store) : spec(description), state(store) {
  for (const Member& target : Members(spec["targets"])) AddTarget(*this, target);
  for (const Member& card : Members(spec["cards"])) AddCard(*this, card.spec);
  for (const Card& card : cards) {
    for (const Port* port : card.ports) {
      for (const VirtualPort& vport : port->virtual_ports) AddVirtualPort(*this, *port, vport);
    }
  }
}

const Port* Machine::FindPort(uint32_t instance) const {
  for (const Port& port : ports) {
    if (port.instance == instance) return &port;
  }
  return nullptr;
}

std::vector<VirtualPort> VirtualPortsNow(const Port& port) {
  if (port.parent) return {};
  // The driver's list is asked for many times in one command, and other processes seldom change
  // it. What was read may be newer than its stamp, never older: a change after the stamp differs.
  std::optional<FileStamp> stamp = StampOf(port.state.Path(kVirtualPortsFile));
  if (stamp != port.virtual_ports_stamp) {
    port.virtual_ports_now = ReadVirtualPorts(port, port.spec["vports"]);
    port.virtual_ports_stamp = stamp;
  }
  return port.virtual_ports_now;
}

void SaveVirtualPorts(const Port& port, const std::vector<VirtualPort>& virtual_ports) {
  // A port that its description gives none keeps no list once it has none again, as before.
  if (virtual_ports.empty() && Members(port.spec["vports"]).empty()) {
    port.state.Remove(kVirtualPortsFile);
  } else {
    port.state.SaveList(kVirtualPortsFile, virtual_ports);
  }
  Session::Get().RebuildMachine();
}

}  // namespace sim
