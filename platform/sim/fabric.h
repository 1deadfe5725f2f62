// The switches, and their answers to CT and ELS requests. Every key is optional:
//
//   "fabric": {"switches": [{"domain": 1, "name": "10:00:00:05:1e:00:00:01", "type": 1,
//                            "addresses": ["http://192.0.2.1"]}, {"domain": 2}]}
//
// Without "switches" there are the domains 1 and 2. The switches form a chain in this order, and a
// port or target is plugged into the switch and the port that its id's domain and area name.
//
// For a fabric that misbehaves: "configuration_server": false rejects that server's requests;
// "element_count", "address_count", "address_length", "port_count", "attached_count" and
// "hop_count" replace what the answers claim; the fault word "reject:05" rejects with that reason.
#pragma once

#include <optional>
#include <vector>

#include "sim/call.h"

namespace sim {

struct Switch {
  uint8_t domain;
  zdm::Wwn name;
  Value spec;

  // The name of the switch port with this number, which is the area of the attached port's id.
  zdm::Wwn PortName(uint8_t number) const;
};

// The numbers of the ports that link a switch to its neighbours in the chain.
inline constexpr uint8_t kLinkToPrevious = 0xFE;
inline constexpr uint8_t kLinkToNext = 0xFF;

// A port that is logged in to the fabric: a target, or one of the host's that is online.
struct Login {
  zdm::Wwn node_name;
  zdm::Wwn port_name;
  zdm::PortId port_id;
  bool nvme = false;
  bool is_target = false;
};

// The fabric that a port is part of.
std::vector<Switch> SwitchesOf(const Port& port);
std::vector<Login> LoginsOf(const Machine& machine);
std::optional<Login> FindLogin(const Machine& machine, const zdm::PortAddress& address);

// The name at `offset` of a request.
zdm::Wwn NameIn(ByteSpan payload, size_t offset = 0);

struct FabricRequest {
  const Call& call;
  ByteSpan payload;  // of a CT request: what follows the preamble

  // The number that the description makes an answer claim under `key`, else the true one.
  uint64_t Claim(const char* key, uint64_t truth) const;
};
// The payload of an accept, or nothing for a reject.
using FabricReply = std::optional<Bytes>;
using FabricAnswer = FabricReply (*)(const FabricRequest& request);

// GS type and subtype.
inline constexpr uint16_t kConfigurationServer = 0xFA01;
inline constexpr uint16_t kNameServer = 0xFC02;

// A constant of this type, in any file, teaches the fabric a command for both pass-throughs:
//   const CtCommand kGdid(kConfigurationServer, 0x0112, DomainOfElement);
struct CtCommand {
  CtCommand(uint16_t server, uint16_t code, FabricAnswer answer);
};

// The command code in a request's preamble.
uint16_t CtCommandCode(ByteSpan request);
// A whole response, accept or reject, to a request from the call's port.
Bytes AnswerCtRequest(const Call& call, ByteSpan request);

}  // namespace sim
