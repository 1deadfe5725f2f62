// Targets for what the fabric and the Tolva chip answer, fed to their readers directly.
#include "adapter/fabric/names.h"
#include "adapter/fabric/queries.h"
#include "adapter/fabric/routes.h"
#include "adapter/fabric/topology.h"
#include "device.h"
#include "info/topology/element_report.h"
#include "inventory/records.h"
#include "target.h"
#include "tolva/logs.h"
#include "tolva/panic_log.h"
#include "tolva/parameters.h"
#include "tolva/request.h"
#include "tolva/ring.h"
#include "tolva/statistics.h"

namespace kavu::fuzz {
namespace {

constexpr Wwn kDestination = {0x50, 0x06, 0x01, 0x60, 0x3B, 0xA0, 0x00, 0x01};

// The input is the row of CT replies: a topology scan, and then each name and route query.
void CtReplies(ByteView input) {
  const bool xml = input.U8(0).value_or(0) & 1;  // the low byte of the first reply's length
  const Answering answering(input);
  OSSUpdateCoreFabricDevices();
  for (const std::optional<Topology>& topology : g_topoArray) {
    for (const InterConnectElement& element : topology.value_or(Topology())) {
      // A list is never longer than the fabric claims, whatever room the reply had.
      if (element.ports.size() > element.port_count) Broken("more ports than the element has");
      // Either report form prints every device text of a large fabric, so each input gets one.
      if (xml) {
        XML_PrintElement(element, true);
      } else {
        PrintElement(element);
      }
    }
  }
  OSSCleanupTopo();

  DeviceRecord port;
  port.handle = kStandInHandle;
  Wwn name{};
  uint8_t domain = 0;
  CoreGetPrincipalFabricWWN(port, name);
  CoreGetAttachedSwitchFabricWWN(port, name);
  CoreGetSwitchDomainID(port, name, domain);
  CoreGetAdjacentAdapterPortName(port, name);
  CoreGetDestinationAddressType(port, kDestination);
  CoreSendCTPassThruFCPing(port, kDestination);
  TraceRoutePath path;
  CoreGetCTFabricTraceRoutePath(port, kDestination, path);
  CTDoFCPing(kStandInHandle, kDestination);
  CTGetTraceRoutePath(kStandInHandle, kDestination, path);
  GetPortNames(kStandInHandle);
  GetNodeNames(kStandInHandle);
  GetFC_4_Types(kStandInHandle);
}
const Registration kCt({"ct", CtReplies, "empty",
                        "OSSUpdateCoreFabricDevices CoreGetPrincipalFabricWWN "
                        "CoreGetSwitchDomainID CoreGetCTFabricTraceRoutePath CTDoFCPing "
                        "CTGetTraceRoutePath GetPortNames GetNodeNames GetFC_4_Types"});

// The first byte picks the reader and the chip port, and the rest is the chip's reply.
void TolvaReplies(ByteView input) {
  const uint8_t choice = input.U8(0).value_or(0);
  const ByteView reply = input.Clip(1);
  const int chip_port = choice >> 7;
  switch (choice & 0x7F) {
    case 0: {
      const TolvaLogTable table = BuildLogTableEntryList(reply);
      for (const TolvaLogTableEntry& entry : table) {
        // Each log is read from the same bytes that described the logs.
        PrintSpecificLogData(table, reply, entry.id);
      }
      break;
    }
    case 1:
      if (const auto panic = BuildPanicLogEntryList(0, reply)) PrintPanicLogData(*panic, reply);
      break;
    case 2: {
      TolvaParams params;
      UpdateTolvaLocalParams(reply, params, chip_port);
      break;
    }
    case 3:
      TolvaPrintASICStats(reply);
      break;
    case 4:
      TolvaPrintCPULIFStats(reply);
      break;
    case 5:
      TolvaPrintEthernetStats(reply, chip_port, choice & 0x40);
      break;
    case 6:
      TolvaPrintFCStats(reply, chip_port, choice & 0x40);
      break;
    case 7:
      TolvaPrintNSLLIFStats(reply, chip_port);
      break;
    default: {
      const Ring ring = {.count = reply.U8(0).value_or(0),
                         .entry_size = reply.U8(1).value_or(0),
                         .head = reply.U8(2).value_or(0)};
      const ByteView entries = reply.Clip(3);
      // Only entries that lie wholly inside the bytes are read.
      if (ring.entry_size != 0 &&
          RingEntries(entries, ring).size() * ring.entry_size > entries.size())
        Broken("a ring entry past the end");
      PrintRing(entries, ring);
    }
  }
}
const Registration kTolva(
    {"tolva", TolvaReplies, nullptr,
     "BuildLogTableEntryList PrintSpecificLogData BuildPanicLogEntryList UpdateTolvaLocalParams "
     "TolvaPrintASICStats TolvaPrintEthernetStats TolvaPrintFCStats RingEntries PrintRing"});

}  // namespace
}  // namespace kavu::fuzz
