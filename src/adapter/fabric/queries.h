// Questions to the fabric's configuration server and name server, sent from port 0 of an adapter
// that the caller has opened through the HBA API.
#pragma once

#include <optional>

#include "adapter/fabric/ct_request.h"

namespace kavu {

// The accept; nothing after a reject or a failure, which is logged. A reject is the fabric's
// answer; a failure of the HBA API leaves the question unread.
struct CtAnswer {
  std::optional<CtResponse> accept;
  bool failed = false;

  explicit operator bool() const { return accept.has_value(); }
  const CtResponse* operator->() const { return &*accept; }
};

// GIEL: the fabric's switches, hubs and bridges.
CtAnswer GetInterconnectElementList(hba::Handle adapter);

// About one of them: GIET, GDID, GMID, GFN, GMAL and GPL, which lists its ports.
CtAnswer GetInterconnectElementType(hba::Handle adapter, const Wwn& element);
CtAnswer GetInterconnectElementDomainID(hba::Handle adapter, const Wwn& element);
CtAnswer GetInterconnectElementManagementAddress(hba::Handle adapter, const Wwn& element);
CtAnswer GetInterconnectElementFabricName(hba::Handle adapter, const Wwn& element);
CtAnswer GetInterconnectElementManagementAddressList(hba::Handle adapter, const Wwn& element);
CtAnswer GetInterconnectElementPortType(hba::Handle adapter, const Wwn& element);

// About one of its ports: GPPN, GAPNL, GPS and GPSC.
CtAnswer GetInterconnectElementPhyscalPortNumber(hba::Handle adapter, const Wwn& port);
CtAnswer GetInterconnectElementAttachedPorts(hba::Handle adapter, const Wwn& port);
CtAnswer GetInterconnectElementPortState(hba::Handle adapter, const Wwn& port);
CtAnswer GetInterconnectElementPortSpeedCap(hba::Handle adapter, const Wwn& port);

// GID_PN and GFF_ID.
CtAnswer GetPortIDFromPortName(hba::Handle adapter, const Wwn& port);
CtAnswer GetPortFC_4_Feautures(hba::Handle adapter, const hba::PortAttributes& port);

// GFT_ID and GFF_ID about the adapter's own port. They only log the response, and return the
// status of the HBA API.
hba::Status GetFC_4_Types(hba::Handle adapter);
hba::Status GetFC_4_Feautures(hba::Handle adapter);

// GNN_FT and GPN_FT: log the fabric's SCSI ports, numbered. With a `selection`, a number read from
// standard input picks the name that it receives.
hba::Status GetNodeNames(hba::Handle adapter, Wwn* selection = nullptr);
hba::Status GetPortNames(hba::Handle adapter, Wwn* selection = nullptr);

}  // namespace kavu
