// What the name server tells about the ports that are logged in.
#include "sim/fabric.h"

namespace sim {
namespace {

constexpr uint8_t kFc4Scsi = 0x08;
constexpr uint8_t kFc4Nvme = 0x28;
constexpr uint8_t kLastEntry = 0x80;
constexpr size_t kNameEntrySize = 16;
constexpr size_t kTypeMapSize = 32;
constexpr size_t kFeatureMapSize = 128;
constexpr uint32_t kFeatureTarget = 1;
constexpr uint32_t kFeatureInitiator = 2;

uint8_t Fc4TypeOf(const Login& login) { return login.nvme ? kFc4Nvme : kFc4Scsi; }

// The request carries a zero byte and a port id.
template <Bytes (*answer)(const Login&)>
FabricReply AboutPortId(const FabricRequest& request) {
  const auto login =
      FindLogin(request.call.machine(), {zdm::kAddressByPortId, NameIn(request.payload, 1)});
  return login ? FabricReply(answer(*login)) : std::nullopt;
}

// A map of big-endian words that has `bits` for each FC-4 type, with only the port's type set.
Bytes MapByType(const Login& login, size_t size, unsigned bits, uint32_t value) {
  constexpr unsigned kWordBits = 32;
  const unsigned position = Fc4TypeOf(login) * bits;
  Bytes map(size);
  PutBig(map, position / kWordBits * 4, 4, value << position % kWordBits);
  return map;
}

Bytes PortName(const Login& login) { return {login.port_name.begin(), login.port_name.end()}; }

Bytes Types(const Login& login) { return MapByType(login, kTypeMapSize, 1, 1); }

Bytes Features(const Login& login) {
  return MapByType(login, kFeatureMapSize, 4, login.is_target ? kFeatureTarget : kFeatureInitiator);
}

FabricReply FabricPortName(const FabricRequest& request) {
  for (const Switch& element : SwitchesOf(request.call.port())) {
    if (element.domain != Big(request.payload, 1, 1)) continue;
    const zdm::Wwn name = element.PortName(Big(request.payload, 2, 1));
    return Bytes(name.begin(), name.end());
  }
  return std::nullopt;
}

FabricReply PortIdOfName(const FabricRequest& request) {
  const auto login = FindLogin(request.call.machine(), {.id = NameIn(request.payload)});
  if (!login) return std::nullopt;
  return Bytes{0, login->port_id[0], login->port_id[1], login->port_id[2]};
}

template <zdm::Wwn Login::*name>
FabricReply ListByType(const FabricRequest& request) {
  Bytes list;
  for (const Login& login : LoginsOf(request.call.machine())) {
    if (Fc4TypeOf(login) != Big(request.payload, 3, 1)) continue;
    const size_t entry = list.size();
    Put(list, entry + 1, login.port_id);
    Put(list, entry + kNameEntrySize - sizeof(zdm::Wwn), login.*name);
  }
  if (list.empty()) return std::nullopt;
  list[list.size() - kNameEntrySize] = kLastEntry;
  return list;
}

const CtCommand kCommands[] = {
    {kNameServer, 0x0112, AboutPortId<PortName>},          // GPN_ID
    {kNameServer, 0x0117, AboutPortId<Types>},             // GFT_ID
    {kNameServer, 0x011C, FabricPortName},                 // GFPN_ID
    {kNameServer, 0x011F, AboutPortId<Features>},          // GFF_ID
    {kNameServer, 0x0121, PortIdOfName},                   // GID_PN
    {kNameServer, 0x0172, ListByType<&Login::port_name>},  // GPN_FT
    {kNameServer, 0x0173, ListByType<&Login::node_name>},  // GNN_FT
};

}  // namespace
}  // namespace sim
