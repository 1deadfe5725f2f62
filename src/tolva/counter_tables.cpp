#include "tolva/counter_tables.h"

#include <algorithm>

#include "frame/format.h"
#include "frame/text.h"

namespace kavu {
namespace {

using Table = std::vector<TolvaFieldEntry>;

constexpr uint16_t kCounterSize = sizeof(uint64_t);

struct Counter {
  const char* label;
  const char* element;
};

constexpr Counter kLifCounters[] = {
    {"Number of Packets (Egress)", "NumberOfPackets_Egress"},
    {"Number of Packets (Ingress)", "NumberOfPackets_Ingress"},
    {"Number of Bytes (Egress)", "NumberOfBytes_Egress"},
    {"Number of Bytes (Ingress)", "NumberOfBytes_Ingress"},
    {"Number of Errors (Egress)", "NumberOfErrors_Egress"},
    {"Number of Errors (Ingress)", "NumberOfErrors_Ingress"},
    {"Number of Dropped Packets (Egress)", "NumberOfDroppedPackets_Egress"},
    {"Number of Dropped Packets (Ingress)", "NumberOfDroppedPackets_Ingress"},
};
// Rows of a table of those, which begins with its section.
constexpr size_t kFirstTrafficRow = 1;
constexpr size_t kFirstErrorRow = 5;

constexpr Counter kEthernetCounters[] = {
    {"Number of Transmitted Packets < 64 bytes", "NumberofTransmittedPacketsLessThan64bytes"},
    {"Number of Transmitted Packets = 64 bytes", "NumberofTransmittedPacketsEqual64bytes"},
    {"Number of Transmitted Packets <= 127 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual127bytes"},
    {"Number of Transmitted Packets <= 255 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual256bytes"},
    {"Number of Transmitted Packets <= 511 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual512bytes"},
    {"Number of Transmitted Packets <= 1023 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual1024bytes"},
    {"Number of Transmitted Packets <= 1518 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual1518bytes"},
    {"Number of Transmitted Packets <= 2047 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual2047bytes"},
    {"Number of Transmitted Packets <= 4095 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual4095bytes"},
    {"Number of Transmitted Packets <= 8191 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual8191bytes"},
    {"Number of Transmitted Packets <= 9215 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual9215bytes"},
    {"Number of Transmitted Packets >= 9216 bytes",
     "NumberofTransmittedPacketsLessThanOrEqual9216bytes"},
    {"Total Number of Transmitted Packets (including those with error)",
     "TotalNumberofTransmittedPackets_IncludingThoseWithError"},
    {"Number of Transmitted Bytes for Good Packets", "NumberofTransmittedBytesforGoodPackets"},
    {"Number of Transmitted Good Packets", "NumberofTransmittedGoodPackets"},
    {"Number of Transmitted Unicast Packets", "NumberofTransmittedUnicastPackets"},
    {"Number of Transmitted Multicast Packets", "NumberofTransmittedMulticastPackets"},
    {"Number of Transmitted Broadcast Packets", "NumberofTransmittedBroadcastPackets"},
    {"Number of Transmitted Packets with VLAN tag", "NumberofTransmittedPacketswithVLANtag"},
    {"Number of Transmitted 802.3x Pause Control Packets",
     "NumberofTransmitted_802_3x_PauseControlPackets"},
    {"Number of Transmitted Per-Priority Pause Packets",
     "NumberofTransmittedPer-PriorityPausePackets"},
    {"Number of Transmitted Packets with Error", "NumberofTransmittedPacketswithError"},
    {"Number of Received Packets < 64 bytes", "NumberofReceivedPacketsLessThan64bytes"},
    {"Number of Received Packets = 64 bytes", "NumberofReceivedPacketsEqual64bytes"},
    {"Number of Received Packets <= 127 bytes", "NumberofReceivedPacketsLessThanOrEqual127bytes"},
    {"Number of Received Packets <= 255 bytes", "NumberofReceivedPacketsLessThanOrEqual255bytes"},
    {"Number of Received Packets <= 511 bytes", "NumberofReceivedPacketsLessThanOrEqual511bytes"},
    {"Number of Received Packets <= 1023 bytes", "NumberofReceivedPacketsLessThanOrEqual1023bytes"},
    {"Number of Received Packets <= 1518 bytes", "NumberofReceivedPacketsLessThanOrEqual1518bytes"},
    {"Number of Received Packets <= 2047 bytes", "NumberofReceivedPacketsLessThanOrEqual2047bytes"},
    {"Number of Received Packets <= 4095 bytes", "NumberofReceivedPacketsLessThanOrEqual4095bytes"},
    {"Number of Received Packets <= 8191 bytes", "NumberofReceivedPacketsLessThanOrEqual8191bytes"},
    {"Number of Received Packets <= 9215 bytes", "NumberofReceivedPacketsLessThanOrEqual9215bytes"},
    {"Number of Received Packets >= 9216 bytes", "NumberofReceivedPacketsLessThanOrEqual9216bytes"},
    {"Total Number of Received Packets (including those with error)",
     "TotalNumberofReceivedPackets_IncludingThoseWithError"},
    {"Number of Received Bytes for Good Packets", "NumberofReceivedBytesforGoodPackets"},
    {"Number of Received Good Packets", "NumberofReceivedGoodPackets"},
    {"Number of Received Unicast Packets", "NumberofReceivedUnicastPackets"},
    {"Number of Received Multicast Packets", "NumberofReceivedMulticastPackets"},
    {"Number of Received Broadcast Packets", "NumberofReceivedBroadcastPackets"},
    {"Number of Received Packets with VLAN tag", "NumberofReceivedPacketsWithVLANtag"},
    {"Number of Received Oversized Packets with Good CRC",
     "NumberofReceivedOversizedPacketsWithGoodCRC"},
    {"Number of Received Oversized Packets", "NumberofReceivedOversizedPackets"},
    {"Number of Received Packets Discarded by the MAC", "NumberofReceivedPacketsDiscardedbytheMAC"},
    {"Number of Received Undersized Packets with Good CRC",
     "NumberofReceivedUndersizedPacketsWithGoodCRC"},
    {"Number of Received Undersized Packets with Bad CRC",
     "NumberofReceivedUndersizedPacketsWithBadCRC"},
    {"Number of Received Packets with CRC Error", "NumberofReceivedPacketsWithCRCError"},
    {"Number of Received Packets with Length Error", "NumberofReceivedPacketsWithLengthError"},
    {"Number of Received Oversized Packets with Bad CRC",
     "NumberofReceivedOversizedPacketsWithBadCRC"},
    {"Number of Received 802.3x Pause Control Packets",
     "NumberofReceived_802_3x_PauseControlPackets"},
    {"Number of Received Per-Priority Pause Packets", "NumberofReceivedPer-PriorityPausePackets"},
};

constexpr Counter kFcCounters[] = {
    {"\nNumber of Frames Received, Class 2", "NumberOfFramesReceived_Class2"},
    {"Number of Frames Received, Class 3", "NumberOfFramesReceived_Class3"},
    {"Number of Frames Received, Class F", "NumberOfFramesReceived_ClassF"},
    {"Number of Frames Received, Other", "NumberOfFramesReceived_Other"},
    {"\nNumber of Frames Transmitted, Class 2", "NumberOfFramesTransmitted_Class2"},
    {"Number of Frames Transmitted, Class 3", "NumberOfFramesTransmitted_Class3"},
    {"Number of Words Received, Class F", "NumberOfFramesTransmitted_ClassF"},
    {"Number of Frames Transmitted, Other", "NumberOfFramesTransmitted_Other"},
    {"\nNumber of Words Received, Class 2", "NumberOfWordsReceived_Class2"},
    {"Number of Words Received, Class 3", "NumberOfWordsReceived_Class3"},
    {"Number of Words Received, Class F", "NumberOfWordsReceived_ClassF"},
    {"Number of Words Received, Other", "NumberOfWordsReceived_Other"},
    {"\nNumber of Words Transmitted, Class 2", "NumberOfWordsTransmitted_Class2"},
    {"Number of Words Transmitted, Class 3", "NumberOfWordsTransmitted_Class3"},
    {"Number of Words Transmitted, Class F", "NumberOfWordsTransmitted_ClassF"},
    {"Number of Words Transmitted, Other", "NumberOfWordsTransmitted_Other"},
    {"\nNumber of Bad Frames Received, Class 2", "NumberOfBadFramesReceived_Class2"},
    {"\nNumber of Bad Frames Received, Class 3", "NumberOfBadFramesReceived_Class3"},
    {"Number of Bad Frames Received, Class F", "NumberOfBadFramesReceived_ClassF"},
    {"Number of Bad Frames Received, Other", "NumberOfBadFramesReceived_Other"},
    {"\nNumber of Bad Frames Transmitted, Class 2", "NumberOfBadFramesTransmitted_Class2"},
    {"Number of Bad Frames Transmitted, Class 3", "NumberOfBadFramesTransmitted_Class3"},
    {"Number of Bad Frames Transmitted, Class F", "NumberOfBadFramesTransmitted_ClassF"},
    {"Number of Bad Frames Transmitted, Other", "NumberOfBadFramesTransmitted_Other"},
};

// A section of counters that follow one another in the block.
Table CounterTable(const char* title, const char* element, std::span<const Counter> counters) {
  Table table{SectionRow(Format("\n%s", title), element)};
  for (uint16_t offset = 0; const Counter& counter : counters) {
    table.push_back({offset, counter.label, counter.element});
    offset += kCounterSize;
  }
  return table;
}

Table LifTable(const char* title, const char* element) {
  Table table = CounterTable(title, element, kLifCounters);
  for (const size_t row : {kFirstTrafficRow, kFirstErrorRow}) table[row].label.insert(0, 1, '\n');
  return table;
}

Table CpuTable() {
  Table table = CounterTable("Number of Packets", "NumberOfPackets", kLifCounters);
  table[kFirstErrorRow + 1].label = "Number of Errors (Ingress";
  table.insert(table.begin() + kFirstErrorRow, SectionRow("\nNumber of Errors", "NumberOfErrors"));
  return table;
}

// The ASIC's counters come in groups. Lists of counters are separated by commas.
constexpr char kPortErrors[] =
    "Correctable Error,Drop ACL,Drop Overrun,Drop Runt,Pop Error,Push Error,Truncate Overrun,"
    "Uncorrectable Error";
constexpr char kFrameErrors[] = "Drop Overrun,Drop Runt,Truncate Overrun";
constexpr char kLaneErrors[] =
    "Correctable Error,Drop ACL,Pop Error,Push Error,Uncorrectable Error";
constexpr char kBufferErrors[] = "Correctable Errors,Uncorrectable Errors";
constexpr char kMemoryErrors[] = "Correctable Error,Uncorrectable Error";
constexpr char kQueueErrors[] =
    "Correctable Errors,N0 Drop Overrun,N0 Truncate Overrun,N1 Drop Overrun,N1 Truncate Overrun,";
constexpr char kQueueEnd[] = "Pop Error,Push Error,Uncorrectable Error";
constexpr char kCpuQueueEnd[] = "Pop Error,Push Error,Uncorrectable Error Count";
constexpr char kEgressDrops[] =
    "Learn req Drop,Pkt Drop Cmd,Pkt Drop LIF CFG Invalid,Pkt Drop LIF Map No hit,"
    "Pkt Drop Src Bind";
constexpr char kForwardingDrops[] =
    "Fwd Lookup No Hit,Pkt Drop FC Multicast,Pkt Drop Invalid FC LIF,Pkt Drop Null PIF";
constexpr char kPauses[] =
    "RX Per-Priority Pause,RX 802.3x Pause,TX Per-Priority Pause,TX 802.3x Pause";

struct AsicGroup {
  const char* name;
  const char* counters;
  const char* more_counters = "";
  const char* xml_prefix = nullptr;  // by default the name without its blanks
};

constexpr AsicGroup kAsicGroups[] = {
    {.name = "CPU TX 0", .counters = kPortErrors, .xml_prefix = "CPU_TX_0"},
    {.name = "CPU TX 1", .counters = kPortErrors, .xml_prefix = "CPU_TX_1"},
    {"Eth 0", kFrameErrors},
    {"Eth 0A", kLaneErrors},
    {"Eth 0B", kLaneErrors},
    {"Eth 1", kFrameErrors},
    {"Eth 1A", kLaneErrors},
    {"Eth 1B", kLaneErrors},
    {.name = "FC 0", .counters = kPortErrors, .xml_prefix = "FC_0"},
    {.name = "FC 1", .counters = kPortErrors, .xml_prefix = "FC_1"},
    {"F1", kBufferErrors},
    {"Egress Queue Packet Buffer", kBufferErrors},
    {"Ingress Queue CPU RX0", kQueueErrors, kCpuQueueEnd},
    {"Ingress Queue CPU RX1", kQueueErrors, kCpuQueueEnd},
    {"Ingress Queue CPU TX",
     "Correctable Errors,Drop Overrun,Drop Runt,Pop Error,Push Error,Truncate Overrun,"
     "Truncate Overrun,Uncorrectable Error"},
    {"Ingress Queue Eth 0A", kQueueErrors, "Push Error,Push Error,Uncorrectable Error"},
    {"Ingress Queue Eth 0B", kQueueErrors, kQueueEnd},
    {"Ingress Queue Eth 1A", kQueueErrors, kQueueEnd},
    {"Ingress Queue Eth 1B", kQueueErrors, kQueueEnd},
    {"Ingress Queue FC 0", kQueueErrors, kQueueEnd},
    {"Ingress Queue FC 1", kQueueErrors, kQueueEnd},
    {"Ingress Queue F1", kMemoryErrors},
    {"Ingress Queue N0", kPortErrors},
    {"Ingress Queue N1", kPortErrors},
    {"Ingress Queue Packet Buffer", kMemoryErrors},
    {"Ingress Queue RC", kMemoryErrors},
    {"Misc MMem", kMemoryErrors},
    {"Net Egress 0", kEgressDrops},
    {"Net Egress 1", kEgressDrops},
    {"Net Egress 0", kForwardingDrops},
    {"Net Egress 1", kForwardingDrops},
    {"Host 10 GBE Port 0", kPauses},
    {"Host 10 GBE Port 1", kPauses},
    {"DCE Port 0", kPauses},
    {"DCE Port 1", kPauses},
};

// Two counters are listed twice. The first pair shares a slot; the second takes two, of which it
// shows only the latter.
constexpr size_t kAsicRepeatedRow = 85;
constexpr size_t kAsicEarlyRow = 92;

uint16_t AsicOffset(size_t row) {
  const size_t slot = row < kAsicRepeatedRow || row == kAsicEarlyRow ? row - 1 : row - 2;
  return static_cast<uint16_t>(slot * kCounterSize);
}

Table AsicTable() {
  Table table{SectionRow("\nASIC Port Statistics", "ASICPortStatistics")};
  for (const AsicGroup& group : kAsicGroups) {
    const std::string prefix = group.xml_prefix ? group.xml_prefix : TrimBuf(group.name, ' ');
    for (const auto& counter : Split(std::string(group.counters) + group.more_counters, ",")) {
      std::string element = prefix + "_" + counter;
      std::ranges::replace(element, ' ', '_');
      if (element == table.back().element) element += "_2";
      table.push_back(
          {AsicOffset(table.size()), Format("%s, %s", group.name, counter.c_str()), element});
    }
  }
  return table;
}

}  // namespace

FieldTable ASICPortStatTable() {
  static const Table table = AsicTable();
  return table;
}

FieldTable CPU_LIF_StatTable() {
  static const Table table = CpuTable();
  return table;
}

FieldTable EthernetLIFStatTable() {
  static const Table table = LifTable("Ethernet LIF Port Statistics", "EthernetLIFPortStatistics");
  return table;
}

FieldTable EthernetPortStatTable() {
  static const Table table =
      CounterTable("Ethernet Port Statistics", "EthernePortStatistics", kEthernetCounters);
  return table;
}

FieldTable FCLIFStatTable() {
  static const Table table = LifTable("FC LIF Statistics", "FCLIFStatistics");
  return table;
}

FieldTable FCPortStatTable() {
  static const Table table = CounterTable("FC Port Statistics", "FCPortStatistics", kFcCounters);
  return table;
}

FieldTable NSL_PORT_StatTable() {
  static const Table table =
      CounterTable("NSL Port Statistics", "NSLPortStatistics", kEthernetCounters);
  return table;
}

}  // namespace kavu
