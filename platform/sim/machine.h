// The simulated machine: cards, their ports, and the targets that those see.
//
// Each record has a `spec`, its part of the description, and most have a `state`, their folder in
// the box. An area reads its own key of the one and keeps its own files in the other.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sim/chips.h"
#include "sim/store.h"
#include "sim/value.h"
#include "zdm/types.h"

namespace sim {

// LUNs with consecutive numbers and one description.
struct LunRange {
  uint32_t first;
  uint32_t count;
  uint32_t index;  // of its first LUN among all LUNs of the machine
  Value spec;      // falls back on the target's
};

struct Target {
  uint32_t index;    // among all targets of the machine
  std::string name;  // as "sees" lists it
  zdm::Wwn node_name;
  zdm::Wwn port_name;
  zdm::PortId port_id;
  bool nvme;
  std::vector<LunRange> luns;
  Value spec;

  const LunRange* FindLun(uint32_t number) const;
};

struct Port;

struct Card {
  uint32_t index;
  Chip chip;
  uint16_t subsystem_vendor_id;
  uint16_t subsystem_device_id;
  std::string manufacturer;
  std::string model;
  std::string serial_number;
  std::vector<const Port*> ports;  // the physical ones
  Value spec;                      // falls back on the machine's
  Store state;
};

// A virtual port as its physical port remembers it.
struct VirtualPort {
  uint32_t id;
  uint32_t vsan_id;
  uint32_t qos_type;
  uint32_t qos_value;
  zdm::Wwn node_name;
  zdm::Wwn port_name;
};

// One instance of the device API: a physical port, an FCoE function or a virtual port.
struct Port {
  const Card* card;
  uint32_t instance;
  uint32_t number;  // of the physical port on its card, from 1
  uint32_t pci_function;
  uint16_t interface_type;  // a zdm::kInterface... value
  zdm::Wwn node_name;
  zdm::Wwn port_name;
  zdm::PortId port_id;
  bool online;
  std::vector<const Target*> targets;  // those the driver has discovered; none while offline
  std::vector<VirtualPort> virtual_ports;
  // The file of `virtual_ports` as it was just before they were read; nothing when it was missing
  // and the description gave them. VirtualPortsNow reads the file again only when it changed.
  mutable std::optional<FileStamp> virtual_ports_stamp;
  mutable std::vector<VirtualPort> virtual_ports_now;
  std::optional<uint32_t> hba_index;  // its adapter number in the HBA API, where one is described
  const Port* parent = nullptr;       // of a virtual port
  VirtualPort vport{};                // likewise
  Value spec;                         // falls back on the card's, then on the machine's
  Store state;
  // A position in `targets`. Commands come in long runs to one target, which then cost no search.
  mutable size_t last_addressed = 0;

  // The port itself, or the one that carries this virtual port.
  const Port& physical() const { return parent ? *parent : *this; }
  const Target* FindTarget(const zdm::PortAddress& address) const;
  // The id that the driver gave one of `targets`.
  uint16_t TargetId(const Target& target) const;
};

// Built whole and never changed; a change of the description or the virtual ports builds a new one.
struct Machine {
  Machine(const Value& description, const Store& store);
  Machine(const Machine&) = delete;

  const Port* FindPort(uint32_t instance) const;

  std::deque<Card> cards;
  std::deque<Port> ports;  // by rising instance
  std::deque<Target> targets;
  uint32_t lun_count = 0;
  Value spec;
  Store state;
};

// Replaces the virtual ports of a physical port. Each is an instance from the next call on.
void SaveVirtualPorts(const Port& port, const std::vector<VirtualPort>& virtual_ports);
// The port's virtual ports as they are stored now, also when another process changed them after
// this one built its machine.
std::vector<VirtualPort> VirtualPortsNow(const Port& port);

}  // namespace sim
