// Extended link services. An echo is answered by any port or switch of the fabric, the others by
// the switch port. Keys under "fabric": "rdp" and "lcb" replace a whole response, in hex;
// "els_length" is the length that a response claims. The fault word "partial" halves a response.
#include "zdm/els.h"

#include "sim/fabric.h"

namespace sim {
namespace {

constexpr uint32_t kAcceptWord = 0x02000000;
constexpr size_t kRdpRequestSize = 16;
constexpr uint32_t kPortIdTag = 3;
constexpr size_t kLcbSize = 8;

// The length counts the value alone: the two words of the FEC blocks give a length of 8 in a
// descriptor of 16 bytes.
void AppendDescriptor(Bytes& list, uint32_t tag, ByteSpan value) {
  PutBig(list, list.size(), 4, tag);
  PutBig(list, list.size(), 4, value.size());
  Append(list, value);
}

Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes bytes;
  for (const uint32_t word : words) PutBig(bytes, bytes.size(), 4, word);
  return bytes;
}

Bytes Names(const zdm::Wwn& node_name, const zdm::Wwn& port_name) {
  Bytes names(node_name.begin(), node_name.end());
  Append(names, port_name);
  return names;
}

// A healthy 32 Gb/s short-wave link: 35 degrees, 3.3 V, 7 mA, 0.6 mW out and 0.5 mW in.
FabricReply DiagnosticParameters(const FabricRequest& request) {
  // The last three bytes of the 16-byte request, from offset 13 on, name the port in question. It
  // must be logged in, since its names and its place on the switch come from the login.
  const auto login =
      FindLogin(request.call.machine(),
                {zdm::kAddressByPortId, NameIn(request.payload, kRdpRequestSize - 3)});
  if (!login || Big(request.payload, 4, 4) != kPortIdTag) return std::nullopt;
  const std::vector<Switch> switches = SwitchesOf(request.call.port());
  // The first byte of a port ID is the domain of its switch; the second is used below as the
  // number of the switch's port.
  const auto element = std::ranges::find(switches, login->port_id[0], &Switch::domain);
  if (element == switches.end()) return std::nullopt;

  // Room for the length of the list, which is filled in last and leaves out these four bytes.
  Bytes list(4);
  AppendDescriptor(list, 0x00001, Words({zdm::kElsRdp << 24}));                  // the request
  // Readings of 16 bits: 0x2300 is 8960, or 35 degrees in steps of 1/256; 0x80E8 is 33000 steps of
  // 0.1 mV; 0x0DAC is 3500 steps of 2 uA; 0x1770 and 0x1388 are 6000 and 5000 steps of 0.1 uW.
  AppendDescriptor(list, 0x10000, Words({0x230080E8, 0x0DAC1770, 0x13880051}));  // transceiver
  AppendDescriptor(list, 0x10001, Words({0x0E000200}));                          // speeds
  AppendDescriptor(list, 0x10002, Words({1, 2, 3, 0, 4, 0, 0x40000000}));        // link errors
  // The tag comes twice: first for the switch's end of the link, then for the port that was asked
  // about.
  AppendDescriptor(list, 0x10003, Names(element->name, element->PortName(login->port_id[1])));
  AppendDescriptor(list, 0x10003, Names(login->node_name, login->port_name));
  AppendDescriptor(list, 0x10005, Words({12, 0}));        // FEC blocks
  AppendDescriptor(list, 0x10006, Words({20, 12, 150}));  // credits
  // The limits of temperature, voltage, bias, and power out and in.
  AppendDescriptor(list, 0x10007, Words({0x4B00FB00, 0x46000000, 0x10000000}));
  // An outer pair of limits, high then low, and an inner pair, in the units of the readings: 3.6 V
  // and 3.0 V, then 3.5 V and 3.1 V.
  AppendDescriptor(list, 0x10007, Words({0x8CA07530, 0x88B87918, 0x20000000}));
  AppendDescriptor(list, 0x10007, Words({0x177003E8, 0x157C05DC, 0x30000000}));
  AppendDescriptor(list, 0x10007, Words({0x4E2003E8, 0x3E8007D0, 0x40000000}));
  AppendDescriptor(list, 0x10007, Words({0x4E200064, 0x3E8000C8, 0x50000000}));
  AppendDescriptor(list, 0x10008,
                   BytesOf(Padded("LUMENAR", 16) + Padded("LM32-SW-01", 16) +
                           Padded(Format("SW%06u", login->port_id[1]), 16) + "A1  240115  "));
  PutBig(list, 0, 4, list.size() - 4);
  return list;
}

// The switch confirms the settings that it was given.
FabricReply CableBeacon(const FabricRequest& request) {
  if (request.payload.size() != kLcbSize) return std::nullopt;
  request.call.port().state.Save("cable_beacon", request.payload);
  return Bytes(request.payload.begin(), request.payload.end());
}

// The reply is the request with its first four bytes replaced by the accept word. A shorter
// payload comes back unchanged, and an empty one gives an empty reply that still counts as an
// answer.
FabricReply Echo(const FabricRequest& request) {
  Bytes echo(request.payload.begin(), request.payload.end());
  if (echo.size() >= sizeof kAcceptWord) PutBig(echo, 0, sizeof kAcceptWord, kAcceptWord);
  return echo;
}

bool IsSwitch(const Port& port, const zdm::PortAddress& address) {
  if (address.type == zdm::kAddressByPortId) {
    return address.id == zdm::kFabricController.id || address.id == zdm::kSwitchItself.id;
  }
  return std::ranges::any_of(SwitchesOf(port), [&](const Switch& element) {
    return address.id == element.name || address.id == element.PortName(address.id[1]);
  });
}

// Echo comes before the test of the receiver, as ordinary ports answer it too. A response given
// under "fabric" goes out before the request is examined, so it also skips the saving of
// "cable_beacon".
FabricReply Answer(const FabricRequest& request, uint32_t command, bool to_switch) {
  if (command == zdm::kElsEcho) return Echo(request);
  if (!to_switch || (command != zdm::kElsRdp && command != zdm::kElsLcb)) return std::nullopt;
  const bool rdp = command == zdm::kElsRdp;
  if (const Value given = request.call.port().spec["fabric"][rdp ? "rdp" : "lcb"])
    return given.Hex();
  return rdp ? DiagnosticParameters(request) : CableBeacon(request);
}

zdm::Status Send(const char* name, zdm::Handle handle, const zdm::PortAddress& address,
                 ByteSpan payload, void* response, uint32_t& response_size, uint32_t command) {
  const Args args = {
      Hex("command", command), {"type", address.type}, {"to", address.id}, {"request", payload}};
  return Serve(name, handle, args, [&](const Call& call) {
    if (!call.port().online) return zdm::kHbaNotReady;
    const bool to_switch = IsSwitch(call.port(), address);
    // A receiver that is neither the switch nor logged in is reported as missing, while one that
    // exists but does not answer this command ends in kFailed below.
    if (!to_switch && !FindLogin(call.machine(), address)) return zdm::kDeviceNotFound;
    const FabricRequest request{call, payload};
    FabricReply reply = Answer(request, command, to_switch);
    if (!reply) return zdm::kFailed;
    if (call.effect() == "partial") reply->resize(reply->size() / 2);
    // response_size still holds the caller's room here and takes the claimed length only
    // afterwards. The claim may differ from what was copied; without "els_length" it is the size
    // after any halving.
    CopyOut(*reply, response, response_size);
    response_size = request.Claim("els_length", reply->size());
    return zdm::kOk;
  });
}

}  // namespace

extern "C" zdm::Status ZDSendElsPassThru(zdm::Handle handle, uint32_t,
                                         const zdm::PortAddress* address, const void* request,
                                         uint32_t request_size, void* response,
                                         uint32_t* response_size, uint32_t command) {
  return Send(__func__, handle, *address, BytesAt(request, request_size), response, *response_size,
              command);
}

extern "C" zdm::Status ZDSendElsEcho(zdm::Handle handle, uint32_t, const zdm::PortAddress* address,
                                     const void* request, uint32_t request_size, void* response,
                                     uint32_t* response_size) {
  return Send(__func__, handle, *address, BytesAt(request, request_size), response, *response_size,
              zdm::kElsEcho);
}

}  // namespace sim
