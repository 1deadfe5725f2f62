// What the fabric configuration server tells about the switches and their ports.
#include <map>

#include "sim/fabric.h"

namespace sim {
namespace {

constexpr uint8_t kElementIsSwitch = 1;
constexpr uint8_t kFPort = 0x81;
constexpr uint8_t kEPort = 0x84;
constexpr uint8_t kSfpWithSerialNumber = 8;
constexpr uint8_t kShortWaveLaser = 3;
constexpr uint8_t kOnline = 1;
constexpr uint16_t kSpeeds1To4G = 0xE000;
constexpr uint16_t kSpeed4G = 0x2000;
constexpr size_t kAddressEntrySize = 255;

struct SwitchPort {
  uint8_t number = 0;
  uint8_t type = kFPort;
  std::vector<zdm::Wwn> attached;
};

// The ports of one of the switches that have something plugged in, by number.
std::map<uint8_t, SwitchPort> PortsOf(const Machine& machine, const std::vector<Switch>& switches,
                                      size_t index) {
  std::map<uint8_t, SwitchPort> ports;
  const auto attach = [&](uint8_t number, uint8_t type, const zdm::Wwn& name) {
    ports.try_emplace(number, SwitchPort{number, type}).first->second.attached.push_back(name);
  };
  for (const Login& login : LoginsOf(machine)) {
    if (login.port_id[0] == switches[index].domain)
      attach(login.port_id[1], kFPort, login.port_name);
  }
  if (index > 0) attach(kLinkToPrevious, kEPort, switches[index - 1].PortName(kLinkToNext));
  if (index + 1 < switches.size()) {
    attach(kLinkToNext, kEPort, switches[index + 1].PortName(kLinkToPrevious));
  }
  return ports;
}

// What a request names, in the fabric of the port that sent it.
struct Subject {
  const FabricRequest& request;
  const Switch& element;
  std::map<uint8_t, SwitchPort> ports;
};

template <Bytes (*answer)(const Subject&)>
FabricReply AboutElement(const FabricRequest& request) {
  const std::vector<Switch> switches = SwitchesOf(request.call.port());
  for (size_t index = 0; index < switches.size(); ++index) {
    if (switches[index].name != NameIn(request.payload)) continue;
    return answer({request, switches[index], PortsOf(request.call.machine(), switches, index)});
  }
  return std::nullopt;
}

template <Bytes (*answer)(const FabricRequest&, const SwitchPort&)>
FabricReply AboutPort(const FabricRequest& request) {
  const std::vector<Switch> switches = SwitchesOf(request.call.port());
  const zdm::Wwn name = NameIn(request.payload);
  const uint8_t number = name[1];
  for (size_t index = 0; index < switches.size(); ++index) {
    if (switches[index].PortName(number) != name) continue;
    const auto ports = PortsOf(request.call.machine(), switches, index);
    if (ports.contains(number)) return answer(request, ports.at(number));
  }
  return std::nullopt;
}

Bytes Word(uint32_t value) {
  Bytes word;
  PutBig(word, 0, 4, value);
  return word;
}

// The entries of most lists are a name and four bytes.
void AppendEntry(Bytes& list, const zdm::Wwn& name, const std::array<uint8_t, 4>& details) {
  Append(list, name);
  Append(list, details);
}

uint8_t TypeOf(const Switch& element) { return element.spec["type"].Number(kElementIsSwitch); }

FabricReply ListElements(const FabricRequest& request) {
  const std::vector<Switch> switches = SwitchesOf(request.call.port());
  Bytes list = Word(request.Claim("element_count", switches.size()));
  for (const Switch& element : switches)
    AppendEntry(list, element.name, {0, 0, 0, TypeOf(element)});
  return list;
}

Bytes ElementType(const Subject& subject) { return Word(TypeOf(subject.element)); }

Bytes Domain(const Subject& subject) { return {0, subject.element.domain, 0, 0}; }

// The well-known address of the switch's domain controller.
Bytes ManagementId(const Subject& subject) { return {0, 0xFF, 0xFC, subject.element.domain}; }

Bytes FabricName(const Subject& subject) {
  const zdm::Wwn principal =
      std::ranges::min(SwitchesOf(subject.request.call.port()), {}, &Switch::domain).name;
  return {principal.begin(), principal.end()};
}

Bytes ListAddresses(const Subject& subject) {
  std::vector<std::string> addresses;
  const Value described = subject.element.spec["addresses"];
  for (const Value& address : described.Items()) addresses.push_back(address.Text());
  if (!described) addresses.push_back(Format("http://192.0.2.%u", subject.element.domain));

  Bytes list = Word(subject.request.Claim("address_count", addresses.size()));
  for (const std::string& address : addresses) {
    list.push_back(subject.request.Claim("address_length", address.size()));
    Append(list, BytesOf(Padded(address, kAddressEntrySize - 1, '\0')));
  }
  return list;
}

Bytes ListPorts(const Subject& subject) {
  Bytes list = Word(subject.request.Claim("port_count", subject.ports.size()));
  for (const auto& [number, port] : subject.ports) {
    AppendEntry(list, subject.element.PortName(number),
                {0, kSfpWithSerialNumber, kShortWaveLaser, port.type});
  }
  return list;
}

Bytes PortNumber(const FabricRequest&, const SwitchPort& port) { return Word(port.number); }

Bytes ListAttached(const FabricRequest& request, const SwitchPort& port) {
  Bytes list = Word(request.Claim("attached_count", port.attached.size()));
  for (const zdm::Wwn& name : port.attached) AppendEntry(list, name, {});
  return list;
}

Bytes PortState(const FabricRequest&, const SwitchPort& port) {
  return {0, 0, 0, port.type, 0, 0, 0, kOnline};
}

Bytes PortSpeeds(const FabricRequest&, const SwitchPort&) {
  return Word(uint32_t{kSpeeds1To4G} << 16 | kSpeed4G);
}

const CtCommand kCommands[] = {
    {kConfigurationServer, 0x0100, ListElements},                 // GIEL, as old switches number it
    {kConfigurationServer, 0x0101, ListElements},                 // GIEL
    {kConfigurationServer, 0x0111, AboutElement<ElementType>},    // GIET
    {kConfigurationServer, 0x0112, AboutElement<Domain>},         // GDID
    {kConfigurationServer, 0x0113, AboutElement<ManagementId>},   // GMID
    {kConfigurationServer, 0x0114, AboutElement<FabricName>},     // GFN
    {kConfigurationServer, 0x0116, AboutElement<ListAddresses>},  // GMAL
    {kConfigurationServer, 0x0118, AboutElement<ListPorts>},      // GPL
    {kConfigurationServer, 0x0122, AboutPort<PortNumber>},        // GPPN
    {kConfigurationServer, 0x0124, AboutPort<ListAttached>},      // GAPNL
    {kConfigurationServer, 0x0126, AboutPort<PortState>},         // GPS
    {kConfigurationServer, 0x0127, AboutPort<PortSpeeds>},        // GPSC
};

}  // namespace
}  // namespace sim
