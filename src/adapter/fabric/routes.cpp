#include "adapter/fabric/routes.h"

#include <cstdlib>

#include "adapter/flash_status.h"
#include "frame/bits.h"
#include "frame/clock.h"
#include "frame/log.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// Both requests begin with a revision and name a port by a tag, a length and its name.
constexpr uint32_t kRevision = 1;
constexpr uint16_t kPortNameTag = 2;
constexpr size_t kFirstPortOffset = 4;

constexpr size_t kPingPayloadSize = 20;
constexpr size_t kPingTokenOffset = 16;

constexpr size_t kRoutePayloadSize = 52;
constexpr size_t kSecondPortOffset = 16;
constexpr size_t kRouteTokenOffset = 28;
constexpr size_t kVendorOffset = 32;
constexpr std::string_view kVendor = "Corvane ";
constexpr size_t kMaxHopsOffset = 48;

// Within the payloads of the accepts.
constexpr size_t kPingEchoOffset = 0;
constexpr size_t kRouteEchoOffset = 4;
constexpr size_t kHopCountOffset = 28;
constexpr size_t kHopSize = 36;
// Within a hop: the switch, then the port the frame came in on and the one it left by.
constexpr size_t kHopSwitchNameOffset = 0;
constexpr size_t kHopDomainOffset = 8;
constexpr size_t kHopIngressNameOffset = 12;
constexpr size_t kHopIngressNumberOffset = 20;
constexpr size_t kHopEgressNameOffset = 24;
constexpr size_t kHopEgressNumberOffset = 32;

// Reasons of a reject.
constexpr uint8_t kLogicalError = 3;
constexpr uint8_t kLogicalBusy = 5;
constexpr uint8_t kStillProcessing = 0xF4;
constexpr int kMaxResends = 5;
constexpr unsigned kSecondsBeforeResend = 1;

constexpr CtCommand kPing = {kConfigurationServer, 0x0401, 20};

constexpr CtCommand RouteCommand(uint32_t max_hops) {
  constexpr size_t kRoomBesideHops = 84;
  return {kConfigurationServer, 0x0400, kHopSize * max_hops + kRoomBesideHops};
}

// Through the device API the size field is little-endian, and does not count words.
constexpr uint16_t kDevicePingSizeField = swapData(15);
constexpr uint16_t DeviceRouteSizeField(const CtCommand& command) {
  return swapData(command.response_size - 4);
}

uint32_t DrawToken() {
  std::srand(CurrentTime());
  return static_cast<uint16_t>(std::rand());
}

// A port name in a payload: its tag, its length, then the name.
void PutPort(ByteWriter payload, size_t offset, const Wwn& name) {
  constexpr size_t kLengthField = 2;
  constexpr size_t kNameField = 4;
  payload.PutBe16(offset, kPortNameTag);
  payload.PutBe16(offset + kLengthField, name.size());
  payload.Put(offset + kNameField, name);
}

Bytes PingPayload(const Wwn& destination, uint32_t token) {
  Bytes payload(kPingPayloadSize);
  const ByteWriter writer(payload);
  writer.PutBe32(0, kRevision);
  PutPort(writer, kFirstPortOffset, destination);
  writer.PutBe32(kPingTokenOffset, token);
  return payload;
}

Bytes RoutePayload(const Wwn& source, const Wwn& destination, uint32_t token, uint32_t max_hops) {
  Bytes payload(kRoutePayloadSize);
  const ByteWriter writer(payload);
  writer.PutBe32(0, kRevision);
  PutPort(writer, kFirstPortOffset, source);
  PutPort(writer, kSecondPortOffset, destination);
  writer.PutBe32(kRouteTokenOffset, token);
  writer.Put(kVendorOffset, ByteView::OfText(kVendor));
  writer.PutU32(kMaxHopsOffset, max_hops);  // little-endian, unlike every other field
  return payload;
}

uint32_t HopCount(const CtResponse& response) { return response.Count(kHopCountOffset); }

TraceRoutePath HopsOf(const CtResponse& accept) {
  TraceRoutePath path;
  for (const ByteView hop : accept.Entries(kHopSize, kHopCountOffset)) {
    path.push_back({.switch_name = NameAt(hop, kHopSwitchNameOffset),
                    .domain = *hop.Array<4>(kHopDomainOffset),
                    .ingress_port_name = NameAt(hop, kHopIngressNameOffset),
                    .ingress_port_number = *hop.Be32(kHopIngressNumberOffset),
                    .egress_port_name = NameAt(hop, kHopEgressNameOffset),
                    .egress_port_number = *hop.Be32(kHopEgressNumberOffset)});
  }
  return path;
}

// Logs the outcome of a request through the device API, and says whether it was accepted.
bool TraceOutcome(const char* caller, const CtResponse& response) {
  if (response.status != zdm::kOk) {
    CoreTrace("%s: ZDSendCTPassThru failed 0x%x (%s)", caller, response.status,
              ZDGetErrorString(response.status));
    return false;
  }
  CoreTrace("%s: Response code=0x%04x", caller, response.code());
  if (response.accepted()) return true;
  CoreTrace("%s: Reason code=0x%02x Explanation=0x%02x", caller, response.reason(),
            response.explanation());
  return false;
}

void TraceResponse(const char* prefix, const CtResponse& response) {
  CoreTrace("%s Command Response 0x%x - Reason Code %x", prefix, response.code(),
            response.reason());
}

// What differs between the ping and the trace route through the HBA API.
struct Probe {
  const char* log_prefix;
  std::optional<CtResponse> (*send)(hba::Handle, const Wwn& destination, uint32_t token);
  size_t echo_offset;  // of the token in the accept
  bool logs_hop_count;
};

constexpr Probe kPingProbe = {"CTDoFCPing: SendFCP", SendFCP, kPingEchoOffset, false};
constexpr Probe kRouteProbe = {"CTGetTraceRoutePath: GetFTRList",
                               [](hba::Handle adapter, const Wwn& destination, uint32_t token) {
                                 return GetFTRList(adapter, destination, token, kMaxTraceRouteHops);
                               },
                               kRouteEchoOffset, true};

// The last response to a probe that is sent again, with the same token, while the fabric is busy.
std::optional<CtResponse> SendPatiently(const Probe& probe, hba::Handle adapter,
                                        const Wwn& destination) {
  const uint32_t token = DrawToken();
  for (int resends = 0;; ++resends) {
    const std::optional<CtResponse> response = probe.send(adapter, destination, token);
    if (!response) return response;
    const auto trace_hop_count = [&] {
      if (!probe.logs_hop_count) return;
      CoreTrace("%s pPaths->Number_Path_Entries %d", probe.log_prefix, HopCount(*response));
    };
    const uint8_t reason = response->reason();
    TraceResponse(probe.log_prefix, *response);
    trace_hop_count();
    CoreTrace("%s Got data:  iStatus:  %x.", probe.log_prefix, reason);

    const bool busy = reason == kLogicalError || reason == kLogicalBusy;
    if (!busy && reason != kStillProcessing) {
      CoreTrace("%s Got data:  token:  %x.", probe.log_prefix,
                response->payload().Be32(probe.echo_offset).value_or(0));
      trace_hop_count();
    }
    if (!busy || resends == kMaxResends) return response;
    OSSSleep(kSecondsBeforeResend);
  }
}

}  // namespace

int CoreSendCTPassThruFCPing(const DeviceRecord& port, const Wwn& destination) {
  const Bytes request =
      CtRequest(kPing, PingPayload(destination, DrawToken()), kDevicePingSizeField);
  return TraceOutcome(__func__, SendCtRequest(port, request, kPing.response_size)) ? 0
                                                                                   : kCoreFailure;
}

CtResponse CoreGetCTFTRList(const DeviceRecord& port, const Wwn& destination, uint32_t max_hops) {
  const CtCommand command = RouteCommand(max_hops);
  const Bytes request =
      CtRequest(command, RoutePayload(port.wwpn(), destination, DrawToken(), max_hops),
                DeviceRouteSizeField(command));
  const CtResponse response = SendCtRequest(port, request, command.response_size);
  if (!TraceOutcome(__func__, response) || HopCount(response) > max_hops) return response;
  for (const TraceRouteHop& hop : HopsOf(response)) {
    CoreTrace("CoreGetCTFTRList: Switch %s Domain %s Ingress %s (%u) Egress %s (%u)",
              ColonHex(hop.switch_name).c_str(), HexText(hop.domain).c_str(),
              ColonHex(hop.ingress_port_name).c_str(), hop.ingress_port_number,
              ColonHex(hop.egress_port_name).c_str(), hop.egress_port_number);
  }
  return response;
}

int CoreGetCTFabricTraceRoutePath(const DeviceRecord& port, const Wwn& destination,
                                  TraceRoutePath& path) {
  const auto fail = [](const char* why) {
    CoreTrace("CoreGetCTFabricTraceRoutePath: %s", why);
    return kCoreFailure;
  };
  path.clear();
  const CtResponse response = CoreGetCTFTRList(port, destination, kMaxTraceRouteHops);
  if (response.status != zdm::kOk || !response.accepted())
    return fail("CoreGetCTFTRList() failed!");
  if (static_cast<int32_t>(HopCount(response)) <= 0) return fail("Found no path!");
  if (HopCount(response) > kMaxTraceRouteHops) return fail("Maximum nomber of hops exceeded!");
  path = HopsOf(response);
  CoreTrace("CoreGetCTFabricTraceRoutePath: Complete");
  return 0;
}

std::optional<CtResponse> SendFCP(hba::Handle adapter, const Wwn& destination, uint32_t token) {
  hba::PortAttributes port{};
  hba::Status status = HBA_GetAdapterPortAttributes(adapter, 0, &port);
  if (status == hba::kOk) {
    const Bytes request = CtRequest(kPing, PingPayload(destination, token), kPing.response_words());
    const CtResponse response =
        SendCtRequest(adapter, port.port_name, request, kPing.response_size);
    status = response.status;
    if (status != hba::kOk || !response.accepted()) {
      CoreTrace("SendFCP Command Response 0x%x - Reason Code %x, Explanation %x", response.code(),
                response.reason(), response.explanation());
    }
    if (status == hba::kOk) return response;
  }
  CoreTrace("SendFCP - Status Error %x", status);
  return std::nullopt;
}

std::optional<CtResponse> GetFTRList(hba::Handle adapter, const Wwn& destination, uint32_t token,
                                     uint32_t max_hops) {
  constexpr CtCommand kRoute = RouteCommand(kMaxTraceRouteHops);
  const auto trace_field = [](const char* name, int value) {
    CoreTrace("GetFTRList: %s=0x%x (%d)", name, value, value);
  };
  trace_field("lRespBufferLength", kRoute.response_size);
  trace_field("ReqBuffer.sCtHeader.Command", kRoute.code);
  trace_field("ReqBuffer.sCtHeader.MaxRspSize", kRoute.response_words());
  hba::PortAttributes port{};
  if (const hba::Status status = HBA_GetAdapterPortAttributes(adapter, 0, &port)) {
    CoreTrace("GetFTRList: Status Error %x", status);
    return std::nullopt;
  }

  const Bytes request =
      CtRequest(kRoute, RoutePayload(port.port_name, destination, token + 1, kMaxTraceRouteHops),
                kRoute.response_words());
  const CtResponse response = SendCtRequest(adapter, port.port_name, request, kRoute.response_size);
  CoreTrace("GetFTRList: Status  %x", response.status);
  if (response.status != hba::kOk || !response.accepted()) {
    CoreTrace("GetFTRList: Command Response 0x%x - Reason Code %x - Explanation %x",
              response.code(), response.reason(), response.explanation());
    return response.status == hba::kOk ? std::optional(response) : std::nullopt;
  }
  CoreTrace("GetFTRList: Got %d Paths.", HopCount(response));
  if (HopCount(response) > max_hops) return std::nullopt;
  return response;
}

int CTDoFCPing(hba::Handle adapter, const Wwn& destination, CtResponse* accept) {
  const std::optional<CtResponse> response = SendPatiently(kPingProbe, adapter, destination);
  const bool accepted = response && response->accepted();
  if (accept) *accept = accepted ? *response : CtResponse{};
  return accepted ? 0 : kCoreFailure;
}

int CTGetTraceRoutePath(hba::Handle adapter, const Wwn& destination, TraceRoutePath& path) {
  path.clear();
  // GetFTRList has refused a route that is too long.
  const std::optional<CtResponse> response = SendPatiently(kRouteProbe, adapter, destination);
  if (!response || !response->accepted() || HopCount(*response) == 0) {
    CoreTrace("CTGetTraceRoutePath: Failed");
    return kCoreFailure;
  }
  TraceRoutePath hops = HopsOf(*response);
  CoreTrace("CTGetTraceRoutePath: NumberPathEntries=%lu", hops.size());
  if (hops.size() == 1) {
    CoreTrace("CTGetTraceRoutePath: END. HBA_STATUS_NO_PATH");
    return kCoreFailure;
  }
  path = std::move(hops);
  CoreTrace("CTGetTraceRoutePath: END. HBA_STATUS_OK");
  return 0;
}

}  // namespace kavu
