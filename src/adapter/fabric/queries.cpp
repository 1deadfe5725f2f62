#include "adapter/fabric/queries.h"

#include <cstdio>

#include "frame/log.h"
#include "frame/terminal.h"

namespace kavu {
namespace {

constexpr uint8_t kFc4Scsi = 8;
constexpr std::array<uint8_t, 4> kScsiPorts = {0, 0, 0, kFc4Scsi};

// The entries of the name lists.
constexpr size_t kNameEntrySize = 16;
constexpr size_t kNameOffset = 8;
constexpr uint8_t kLastEntry = 0x80;

// The headings of the name server requests that are dumped.
struct DumpTitles {
  const char* request = nullptr;
  const char* response = nullptr;
};
constexpr DumpTitles kPortIdDumps = {
    "\n GID_PN Request Buffer",
    "\n Get Port ID from Port Name Response Buffer(Response from name server)"};
constexpr DumpTitles kFc4Dumps = {
    "\n SendCtRftIdFcp Request Buffer",
    "\n GetFC_4_Feautures Response Buffer(Response from name server)"};

struct Query {
  const char* name;
  CtCommand command;
  // How a failure to read the port is worded, where that is not by `name`.
  const char* port_error_name = nullptr;
  const char* port_error_end = "";
  DumpTitles dumps = {};
  bool about_own_port = false;  // the payload is the id of the sending port
};

constexpr CtCommand Configuration(uint16_t code, size_t response_size) {
  return {kConfigurationServer, code, response_size};
}

constexpr Query kGiel = {"GetInterconnectElementList", Configuration(0x0101, 416)};
constexpr Query kGiet = {"GetInterconnectElementType", Configuration(0x0111, 20)};
constexpr Query kGdid = {"GetInterconnectElementDomainID", Configuration(0x0112, 20)};
constexpr Query kGmid = {"GetInterconnectElementManagementAddress", Configuration(0x0113, 20)};
constexpr Query kGfn = {"GetInterconnectElementFabricName", Configuration(0x0114, 24),
                        "GetInterconnectElementManagementFabricName"};
constexpr Query kGmal = {"GetInterconnectElementManagementAddressList",
                         Configuration(0x0116, 8181)};
constexpr Query kGpl = {"GetInterconnectElementPortType", Configuration(0x0118, 6176)};
constexpr Query kGppn = {"GetInterconnectElementPhyscalPortNumber", Configuration(0x0122, 20)};
constexpr Query kGapnl = {"GetInterconnectElementAttachedPorts", Configuration(0x0124, 6176),
                          "Get Attached Ports"};
constexpr Query kGps = {"GetInterconnectElementPortState", Configuration(0x0126, 24),
                        "Get Port Status"};
constexpr Query kGpsc = {"GetInterconnectElementPortSpeedCap", Configuration(0x0127, 20),
                         "Get Port Speed Capibilities", "\n"};

constexpr Query kGidPn = {
    .name = "GetPortIDFromPortName", .command = {kNameServer, 0x0121, 20}, .dumps = kPortIdDumps};
constexpr Query kGffId = {
    .name = "GetPortFC_4_Feautures", .command = {kNameServer, 0x011F, 144}, .dumps = kFc4Dumps};
constexpr Query kOwnGffId = {.name = "GetFC_4_Feautures",
                             .command = kGffId.command,
                             .dumps = kFc4Dumps,
                             .about_own_port = true};
constexpr Query kOwnGftId = {.name = "GetFC_4_Types",
                             .command = {kNameServer, 0x0117, 48},
                             .dumps = kFc4Dumps,
                             .about_own_port = true};
constexpr Query kGpnFt = {"GetPortNames", {kNameServer, 0x0172, 1040}};
constexpr Query kGnnFt = {"GetNodeNames", {kNameServer, 0x0173, 1040}};

std::array<uint8_t, 4> PortIdPayload(const hba::PortAttributes& port) {
  PortId id;
  ByteWriter(id).PutNumber(0, id.size(), Endian::kBig, port.port_id);
  return CtPortIdPayload(id);
}

void Dump(const char* title, ByteView bytes) {
  if (title == nullptr) return;
  CoreTrace("%s", title);
  PrintBuffer(bytes);
}

// Whatever came back. A failure of the HBA API is logged, and is the response's status.
CtResponse Send(hba::Handle adapter, const Query& query, ByteView payload = {}) {
  hba::PortAttributes port{};
  if (const hba::Status status = HBA_GetAdapterPortAttributes(adapter, 0, &port)) {
    CoreTrace("%s - Status Error %x%s", query.port_error_name ? query.port_error_name : query.name,
              status, query.port_error_end);
    return {.status = static_cast<int>(status)};
  }
  const auto own_port = PortIdPayload(port);
  const Bytes request = CtRequest(query.command, query.about_own_port ? own_port : payload,
                                  query.command.response_words());
  Dump(query.dumps.request, request);
  CtResponse response =
      SendCtRequest(adapter, port.port_name, request, query.command.response_size);
  if (response.status != hba::kOk) CoreTrace("%s - Status Error %x", query.name, response.status);
  return response;
}

CtAnswer AcceptOf(const Query& query, CtResponse response) {
  if (response.status != hba::kOk) return {.failed = true};
  if (!response.accepted()) {
    CoreTrace("%s Command Response 0x%x - Reason Code %x", query.name, response.code(),
              response.reason());
    return {};
  }
  Dump(query.dumps.response, response.bytes);
  return {.accept = std::move(response)};
}

CtAnswer Ask(hba::Handle adapter, const Query& query, ByteView payload = {}) {
  return AcceptOf(query, Send(adapter, query, payload));
}

std::vector<Wwn> ListedNames(ByteView list) {
  std::vector<Wwn> names;
  while (const auto entry = list.Slice(names.size() * kNameEntrySize, kNameEntrySize)) {
    names.push_back(NameAt(*entry, kNameOffset));
    if (*entry->U8(0) & kLastEntry) break;
  }
  return names;
}

struct NameList {
  const Query& query;
  const char* prompt;
  const char* after_entry;
  const char* confirmation;
};
constexpr NameList kNodeNames = {kGnnFt, "Select the Node Name ", " ", "\n\t NodeWWN Entered: "};
constexpr NameList kPortNames = {kGpnFt, "Select the Port Name ", "\n", "\n\t PortWWN Entered: "};

void Select(const NameList& list, const std::vector<Wwn>& names, Wwn& selection) {
  unsigned number = 0;
  CoreTrace("\n\t retBytes=%d", std::scanf("%u", &number));
  if (number >= 1 && number <= names.size()) {
    selection = names[number - 1];
    CoreTrace("%s", list.confirmation);
    CoreTrace("\n");
  } else {
    CoreTrace("Invalid Selection ");
  }
  DiscardTypedAhead();
}

hba::Status ListNames(hba::Handle adapter, const NameList& list, Wwn* selection) {
  const CtResponse response = Send(adapter, list.query, kScsiPorts);
  if (response.status != hba::kOk) return response.status;
  // A reject has no entries, and no mark on the last one either.
  const std::vector<Wwn> names = ListedNames(response.accepted() ? response.payload() : ByteView());
  if (selection) CoreTrace("%s", list.prompt);
  for (size_t number = 1; number <= names.size(); ++number) {
    CoreTrace("%d:\t", static_cast<int>(number));
    PrintWWN(names[number - 1]);
    CoreTrace("%s", list.after_entry);
  }
  if (selection) Select(list, names, *selection);
  return hba::kOk;
}

}  // namespace

CtAnswer GetInterconnectElementList(hba::Handle adapter) { return Ask(adapter, kGiel); }

CtAnswer GetInterconnectElementType(hba::Handle adapter, const Wwn& element) {
  return Ask(adapter, kGiet, element);
}

CtAnswer GetInterconnectElementDomainID(hba::Handle adapter, const Wwn& element) {
  return Ask(adapter, kGdid, element);
}

CtAnswer GetInterconnectElementManagementAddress(hba::Handle adapter, const Wwn& element) {
  return Ask(adapter, kGmid, element);
}

CtAnswer GetInterconnectElementFabricName(hba::Handle adapter, const Wwn& element) {
  return Ask(adapter, kGfn, element);
}

CtAnswer GetInterconnectElementManagementAddressList(hba::Handle adapter, const Wwn& element) {
  return Ask(adapter, kGmal, element);
}

CtAnswer GetInterconnectElementPortType(hba::Handle adapter, const Wwn& element) {
  return Ask(adapter, kGpl, element);
}

CtAnswer GetInterconnectElementPhyscalPortNumber(hba::Handle adapter, const Wwn& port) {
  return Ask(adapter, kGppn, port);
}

CtAnswer GetInterconnectElementAttachedPorts(hba::Handle adapter, const Wwn& port) {
  return Ask(adapter, kGapnl, port);
}

CtAnswer GetInterconnectElementPortState(hba::Handle adapter, const Wwn& port) {
  return Ask(adapter, kGps, port);
}

CtAnswer GetInterconnectElementPortSpeedCap(hba::Handle adapter, const Wwn& port) {
  return Ask(adapter, kGpsc, port);
}

CtAnswer GetPortIDFromPortName(hba::Handle adapter, const Wwn& port) {
  return Ask(adapter, kGidPn, port);
}

CtAnswer GetPortFC_4_Feautures(hba::Handle adapter, const hba::PortAttributes& port) {
  return Ask(adapter, kGffId, PortIdPayload(port));
}

hba::Status GetFC_4_Types(hba::Handle adapter) {
  const CtResponse response = Send(adapter, kOwnGftId);
  if (response.status == hba::kOk) Dump(kOwnGftId.dumps.response, response.bytes);
  return response.status;
}

hba::Status GetFC_4_Feautures(hba::Handle adapter) {
  const CtResponse response = Send(adapter, kOwnGffId);
  AcceptOf(kOwnGffId, response);
  return response.status;
}

hba::Status GetNodeNames(hba::Handle adapter, Wwn* selection) {
  return ListNames(adapter, kNodeNames, selection);
}

hba::Status GetPortNames(hba::Handle adapter, Wwn* selection) {
  return ListNames(adapter, kPortNames, selection);
}

}  // namespace kavu
