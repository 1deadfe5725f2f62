// The fabric's ping and trace route.
#include "sim/fabric.h"

namespace sim {
namespace {

constexpr uint32_t kRevision = 1;
// The tag and the length before each port name of a request.
constexpr uint32_t kPortNameDescriptor = 0x00020008;
constexpr size_t kFirstDescriptor = 4;
constexpr size_t kSecondDescriptor = 16;
constexpr size_t kPingToken = 16;
constexpr size_t kRouteToken = 28;
constexpr size_t kHopCountOffset = 28;

std::optional<Login> NamedPort(const FabricRequest& request, size_t descriptor) {
  if (Big(request.payload, 0, 4) != kRevision ||
      Big(request.payload, descriptor, 4) != kPortNameDescriptor) {
    return std::nullopt;
  }
  return FindLogin(request.call.machine(), {.id = NameIn(request.payload, descriptor + 4)});
}

FabricReply Ping(const FabricRequest& request) {
  if (!NamedPort(request, kFirstDescriptor)) return std::nullopt;
  Bytes accept;
  PutBig(accept, 0, 4, Big(request.payload, kPingToken, 4));
  return accept;
}

void AppendHop(Bytes& route, const Switch& element, uint8_t ingress, uint8_t egress) {
  Append(route, element.name);
  PutBig(route, route.size(), 4, element.domain);
  for (const uint8_t number : {ingress, egress}) {
    Append(route, element.PortName(number));
    PutBig(route, route.size(), 4, number);
  }
}

FabricReply TraceRoute(const FabricRequest& request) {
  const auto source = NamedPort(request, kFirstDescriptor);
  const auto destination = NamedPort(request, kSecondDescriptor);
  if (!source || !destination) return std::nullopt;
  const std::vector<Switch> switches = SwitchesOf(request.call.port());
  const auto first = std::ranges::find(switches, source->port_id[0], &Switch::domain);
  const auto last = std::ranges::find(switches, destination->port_id[0], &Switch::domain);
  if (first == switches.end() || last == switches.end()) return std::nullopt;

  Bytes route;
  PutBig(route, 0, 4, kRevision);
  PutBig(route, 4, 4, Big(request.payload, kRouteToken, 4));
  PutBig(route, kHopCountOffset, 4, request.Claim("hop_count", std::abs(last - first) + 1));
  const bool forward = first < last;
  uint8_t ingress = source->port_id[1];
  for (auto hop = first; hop != last; hop += forward ? 1 : -1) {
    AppendHop(route, *hop, ingress, forward ? kLinkToNext : kLinkToPrevious);
    ingress = forward ? kLinkToPrevious : kLinkToNext;
  }
  AppendHop(route, *last, ingress, destination->port_id[1]);
  return route;
}

const CtCommand kCommands[] = {
    {kConfigurationServer, 0x0400, TraceRoute},  // FTR
    {kConfigurationServer, 0x0401, Ping},        // FPNG
};

}  // namespace
}  // namespace sim
