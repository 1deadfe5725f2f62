#include "sim/fabric.h"

#include <map>
#include <utility>

namespace sim {
namespace {

constexpr size_t kPreambleSize = 16;
constexpr size_t kServerOffset = 4;
constexpr size_t kCodeOffset = 8;
constexpr size_t kReasonOffset = 13;

constexpr uint16_t kReject = 0x8001;
constexpr uint16_t kAccept = 0x8002;
constexpr uint8_t kUnableToPerform = 0x09;
constexpr uint8_t kCommandNotSupported = 0x0B;

constexpr std::string_view kRejectEffect = "reject:";

// By server and command code.
auto& Commands() {
  static auto* const commands = new std::map<std::pair<uint16_t, uint16_t>, FabricAnswer>;
  return *commands;
}

Switch MakeSwitch(uint8_t domain, const Value& spec) {
  return {domain, spec["name"].Hex<8>({0x10, 0x00, 0x00, 0x05, 0x1e, 0x00, 0x00, domain}), spec};
}

Bytes Preamble(ByteSpan request, uint16_t code, uint8_t reason = 0) {
  Bytes preamble(kPreambleSize);
  CopyOut(request, preamble.data(), kCodeOffset);
  PutBig(preamble, kCodeOffset, 2, code);
  preamble[kReasonOffset] = reason;
  return preamble;
}

}  // namespace

zdm::Wwn Switch::PortName(uint8_t number) const {
  zdm::Wwn port_name = name;
  port_name[0] = 0x20;
  port_name[1] = number;
  return port_name;
}

std::vector<Switch> SwitchesOf(const Port& port) {
  const Value described = port.spec["fabric"]["switches"];
  if (!described) return {MakeSwitch(1, {}), MakeSwitch(2, {})};
  std::vector<Switch> switches;
  for (const Value& spec : described.Items()) {
    switches.push_back(MakeSwitch(spec["domain"].Number(switches.size() + 1), spec));
  }
  return switches;
}

std::vector<Login> LoginsOf(const Machine& machine) {
  std::vector<Login> logins;
  for (const Port& port : machine.ports) {
    if (port.online) logins.push_back({port.node_name, port.port_name, port.port_id});
  }
  for (const Target& target : machine.targets) {
    logins.push_back({target.node_name, target.port_name, target.port_id, target.nvme, true});
  }
  return logins;
}

std::optional<Login> FindLogin(const Machine& machine, const zdm::PortAddress& address) {
  for (const Login& login : LoginsOf(machine)) {
    if ((address.type == zdm::kAddressByNodeName && login.node_name == address.id) ||
        (address.type == zdm::kAddressByPortName && login.port_name == address.id) ||
        (address.type == zdm::kAddressByPortId && NameIn(login.port_id) == address.id)) {
      return login;
    }
  }
  return std::nullopt;
}

zdm::Wwn NameIn(ByteSpan payload, size_t offset) {
  zdm::Wwn name{};
  if (offset < payload.size()) CopyOut(payload.subspan(offset), name.data(), name.size());
  return name;
}

uint64_t FabricRequest::Claim(const char* key, uint64_t truth) const {
  return call.port().spec["fabric"][key].Number(truth);
}

CtCommand::CtCommand(uint16_t server, uint16_t code, FabricAnswer answer) {
  Commands()[{server, code}] = answer;
}

uint16_t CtCommandCode(ByteSpan request) { return Big(request, kCodeOffset, 2); }

Bytes AnswerCtRequest(const Call& call, ByteSpan request) {
  if (call.effect().starts_with(kRejectEffect)) {
    const std::string reason(call.effect().substr(kRejectEffect.size()));
    return Preamble(request, kReject, ParseNumber("0x" + reason).value_or(kUnableToPerform));
  }
  const uint16_t server = Big(request, kServerOffset, 2);
  const auto command = Commands().find({server, CtCommandCode(request)});
  const bool served = server != kConfigurationServer ||
                      call.port().spec["fabric"]["configuration_server"].Flag(true);
  if (request.size() < kPreambleSize || command == Commands().end() || !served) {
    return Preamble(request, kReject, kCommandNotSupported);
  }
  const FabricReply payload = command->second({call, request.subspan(kPreambleSize)});
  if (!payload) return Preamble(request, kReject, kUnableToPerform);
  Bytes response = Preamble(request, kAccept);
  Append(response, *payload);
  return response;
}

}  // namespace sim
