#include "adapter/fabric/names.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "adapter/fabric/ct_request.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/device_list.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr CtCommand kGiel = {kConfigurationServer, 0x0101, 3088};
constexpr CtCommand kGielOfOldSwitches = {kConfigurationServer, 0x0100, kGiel.response_size};
constexpr CtCommand kGdid = {kConfigurationServer, 0x0112, 20};
constexpr CtCommand kGfpnId = {kNameServer, 0x011C, 80};
constexpr CtCommand kGpnId = {kNameServer, 0x0112, 80};

constexpr int kQueryFailed = -1;

struct ElementList {
  int status = kOk;
  bool gave_up = false;                   // the second attempt failed as well
  std::optional<std::vector<Wwn>> names;  // in order; nothing unless the fabric accepted
};

bool CoreCompareIEPortName(const Wwn& left, const Wwn& right) { return left < right; }

CtResponse Ask(const DeviceRecord& port, const CtCommand& command, ByteView payload = {}) {
  return SendCtRequest(port, CtRequest(command, payload), command.response_size);
}

ElementList ListElements(const DeviceRecord& port) {
  CtResponse response = Ask(port, kGiel);
  if (response.status == zdm::kCtRejected) {
    response = Ask(port, kGielOfOldSwitches);
    if (response.status != zdm::kOk) return {.status = kQueryFailed, .gave_up = true};
  }
  if (!response.accepted()) {
    CoreTrace("GIEL: Response code=0x%04x Reason code=0x%02x", response.code(), response.reason());
    return {.status = response.status};
  }

  std::vector<Wwn> names;
  for (const ByteView entry : response.Entries(kCtListEntrySize)) names.push_back(NameAt(entry));
  std::sort(names.begin(), names.end(), CoreCompareIEPortName);
  return {.status = response.status, .names = std::move(names)};
}

int AskNameServer(const DeviceRecord& port, const CtCommand& command, Wwn& name) {
  const CtResponse response = Ask(port, command, CtPortIdPayload(port.port_id()));
  if (response.status != zdm::kOk) return kQueryFailed;
  if (response.accepted()) name = NameAt(response.payload());
  return kOk;
}

}  // namespace

int CoreGetSwitchDomainID(const DeviceRecord& port, const Wwn& element, uint8_t& domain) {
  const CtResponse response = Ask(port, kGdid, element);
  if (response.status == zdm::kCtRejected) return kQueryFailed;
  if (response.accepted()) domain = *response.payload().U8(kCtDomainIdOffset);
  return response.status;
}

int CoreGetPrincipalFabricWWN(const DeviceRecord& port, Wwn& name) {
  const ElementList list = ListElements(port);
  if (!list.names) return list.status;
  name = {};
  std::optional<uint8_t> lowest;
  uint8_t domain = 0;  // a switch that does not answer keeps that of the one before
  for (const Wwn& element : *list.names) {
    CoreGetSwitchDomainID(port, element, domain);
    if (lowest && domain >= *lowest) continue;
    lowest = domain;
    name = element;
  }
  return list.status;
}

int CoreGetAttachedSwitchFabricWWN(const DeviceRecord& port, Wwn& name) {
  const ElementList list = ListElements(port);
  if (!list.names || list.names->empty()) return list.status;
  name = {};
  for (const Wwn& element : *list.names) {
    uint8_t domain = 0;
    if (CoreGetSwitchDomainID(port, element, domain) == kOk && domain == port.port_id()[0]) {
      name = element;
    }
  }
  return list.status;
}

int CoreGetAdjacentFabricWWN(const DeviceRecord& port, Wwn& name) {
  return AskNameServer(port, kGfpnId, name);
}

int CoreGetAdjacentAdapterPortName(const DeviceRecord& port, Wwn& name) {
  return AskNameServer(port, kGpnId, name);
}

int CoreUpdateFabricWWN() {
  int result = kOk;
  // Not a walk: discovery keeps the fabric names in each port's record.
  for (DeviceRecord& port : GetDeviceList()) {
    CoreGetPrincipalFabricWWN(port, port.DevicePortProperty.principal_fabric_name);
    result = CoreGetAdjacentFabricWWN(port, port.DevicePortProperty.adjacent_fabric_name);
  }
  return result;
}

DestinationType CoreGetDestinationAddressType(const DeviceRecord& port, const Wwn& name) {
  const ElementList list = ListElements(port);
  if (list.gave_up) return kDestinationUnknown;
  const bool is_switch =
      list.names && std::binary_search(list.names->begin(), list.names->end(), name);
  CoreTrace(is_switch ? "Destination is a fabric controller" : "Destination is a target device");
  return is_switch ? kDestinationFabricController : kDestinationTarget;
}

}  // namespace kavu
