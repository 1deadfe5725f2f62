#include "tolva/statistics.h"

#include "frame/console.h"
#include "frame/format.h"
#include "tolva/counter_tables.h"
#include "tolva/engine.h"
#include "tolva/request.h"

namespace kavu {
namespace {

// One block of counters: how it is asked for, shown, and missed.
struct Statistics {
  zdm::TolvaInfo type;
  uint32_t context = 0;
  FieldTable table;
  std::string title;
  int failure;
  const char* error;
  bool asks_at_chip_port = false;  // else the request goes through the port that was given
};

uint32_t ContextOf(uint32_t first, int chip_port) { return chip_port == 0 ? first : first + 1; }

std::string Title(const char* subject, int chip_port) {
  return Format("%s Statistics Details (Port %d)", subject, chip_port);
}

Statistics EthernetStatistics(bool lif, int chip_port) {
  return {.type = lif ? zdm::kTolvaLifStatistics : zdm::kTolvaPortStatistics,
          .context = ContextOf(zdm::kTolvaEthernet, chip_port),
          .table = lif ? EthernetLIFStatTable() : EthernetPortStatTable(),
          .title = Title(lif ? "Ethenet LIF" : "Ethenet Port", chip_port),
          .failure = kTolvaEthernetStatisticsFailed,
          .error = "Error getting Ethernet statistics of selected FCoE engine"};
}

void PrintBlock(const std::string& title, ByteView block, FieldTable table) {
  PrintEngineHeading(title);
  PrintFieldTable(block, table);
}

void EmitBlock(const DeviceRecord& port, ByteView block, FieldTable table) {
  const xml::Document document;
  // The adapter element opens in one spelling and closes in the other.
  XML_EmitHBAHeaderFooter(&port, true, false);
  PrintFieldTable(block, table);
  XML_EmitHBAFooter();
}

int ReportStatistics(const DeviceRecord* port, int chip_port, const Statistics& statistics) {
  if (!port) return ReportEngineNotFound();
  const DeviceRecord* at_chip_port = PortOfChipPort(*port, chip_port);
  if (!at_chip_port) return kAdapterNotFound;

  const TolvaReply reply = GetTolvaInfo(statistics.asks_at_chip_port ? *at_chip_port : *port,
                                        statistics.type, statistics.context);
  // A request that the chip refused is said too: a failure without a word leaves the user guessing.
  if (reply.status != kOk) return ReportAboutEngine(statistics.failure, statistics.error, *port);
  if (output.bXmlOutPut) {
    EmitBlock(*port, reply.data, statistics.table);
  } else {
    PrintBlock(statistics.title, reply.data, statistics.table);
  }
  return kOk;
}

}  // namespace

int GetTolvaStatisticsASIC(const DeviceRecord* port) {
  return ReportStatistics(port, 0,
                          {.type = zdm::kTolvaAsicStatistics,
                           .table = ASICPortStatTable(),
                           .title = "ASIC Port Statistics Monitoring Details",
                           .failure = kTolvaCpuStatisticsFailed,
                           .error = kCpuStatisticsError});
}

int GetTolvaStatisticsCPU(const DeviceRecord* port) {
  return ReportStatistics(port, 0,
                          {.type = zdm::kTolvaLifStatistics,
                           .context = zdm::kTolvaCpuLif,
                           .table = CPU_LIF_StatTable(),
                           .title = "CPU Monitoring Details",
                           .failure = kTolvaCpuStatisticsFailed,
                           .error = kCpuStatisticsError});
}

int GetTolvaStatisticsEthernet(const DeviceRecord* port, bool lif, int chip_port) {
  return ReportStatistics(port, chip_port, EthernetStatistics(lif, chip_port));
}

int GetTolvaStatisticsFC(const DeviceRecord* port, bool lif, int chip_port) {
  return ReportStatistics(
      port, chip_port,
      {.type = lif ? zdm::kTolvaLifStatistics : zdm::kTolvaPortStatistics,
       .context = ContextOf(lif ? zdm::kTolvaFcLif : zdm::kTolvaFcPort, chip_port),
       .table = lif ? FCLIFStatTable() : FCPortStatTable(),
       .title = Title(lif ? "FCt LIF" : "FC Port", chip_port),
       .failure = kTolvaFcStatisticsFailed,
       .error = "Error getting FC statistics of selected FCoE engine"});
}

int GetTolvaStatisticsNSL(const DeviceRecord* port, int chip_port) {
  return ReportStatistics(
      port, chip_port,
      {.type = zdm::kTolvaPortStatistics,
       .context = ContextOf(zdm::kTolvaNslPort, chip_port),
       .table = NSL_PORT_StatTable(),
       .title = Title("NSL Port", chip_port),
       .failure = kTolvaNslStatisticsFailed,
       .error = "Error getting Network Interface statistics (NSL) of selected FCoE engine",
       .asks_at_chip_port = true});
}

int GetLinuxXGMACStats(const DeviceRecord& port, ByteWriter counters) {
  const TolvaReply reply = GetTolvaInfo(port, zdm::kTolvaPortStatistics, zdm::kTolvaEthernet);
  if (reply.status != kOk) return kXgmacStatisticsFailed;
  counters.Put(0, reply.data.view().Clip(0, counters.size()));
  return kOk;
}

void TolvaPrintASICStats(ByteView block) {
  PrintBlock("ASIC Statistics Details", block, ASICPortStatTable());
}

void TolvaPrintCPULIFStats(ByteView block) {
  PrintBlock("CPU LIF Statistics Details", block, CPU_LIF_StatTable());
}

void TolvaPrintEthernetStats(ByteView block, int chip_port, bool lif) {
  const Statistics statistics = EthernetStatistics(lif, chip_port);
  PrintBlock(statistics.title, block, statistics.table);
}

void TolvaPrintFCStats(ByteView block, int chip_port, bool lif) {
  PrintBlock(Title(lif ? "FC LIF" : "FC Port", chip_port), block,
             lif ? FCLIFStatTable() : FCPortStatTable());
}

void TolvaPrintNSLLIFStats(ByteView block, int chip_port) {
  PrintBlock(Title("NSL LIF", chip_port), block, NSL_PORT_StatTable());
}

}  // namespace kavu
