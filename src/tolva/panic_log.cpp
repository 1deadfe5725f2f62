#include "tolva/panic_log.h"

#include "frame/console.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "tolva/engine.h"
#include "tolva/request.h"
#include "tolva/statistics.h"

namespace kavu {
namespace {

constexpr size_t kHeaderSize = 168;
constexpr int kListLabelWidth = 33;

constexpr uint32_t kSolicitedPanic = 0x1;
constexpr uint32_t kCpuException = 0x2;
constexpr int kExceptionCodeShift = 2;  // in the Cause register

constexpr const char* kRegisterNames[] = {"zero", "at", "v0", "v1", "a0", "a1", "a2", "a3",
                                          "t0",   "t1", "t2", "t3", "t4", "t5", "t6", "t7",
                                          "s0",   "s1", "s2", "s3", "s4", "s5", "s6", "s7",
                                          "t8",   "t9", "k0", "k1", "gp", "sp", "fp", "ra"};

constexpr const char* kExceptionNames[] = {
    "Int", "Mod",   "TLBL",   "TLBS", "AdEL", "AdES", "IBE", "DBE", "Sys",      "Bp",  "RI",
    "CpU", "Ov",    "Tr",     "Res",  "FPE",  "IS1",  "CEU", "C2E", "Res",      "Res", "Res",
    "Res", "WATCH", "MCheck", "Res",  "Res",  "Res",  "Res", "Res", "CacheErr", "Res"};
static_assert(std::size(kExceptionNames) == 32 && std::size(kRegisterNames) == 32);

constexpr bool kLif = true;
constexpr bool kPort = false;

// Copies of the blocks of counters, which follow the log.
constexpr struct {
  size_t offset;
  size_t size;
  void (*print)(ByteView block);
  const char* lead = nullptr;
} kSnapshots[] = {
    {0, 1528, TolvaPrintASICStats},
    {1528, 64, [](ByteView b) { TolvaPrintEthernetStats(b, 0, kLif); }, "Ethernet LIF Port 0:\n"},
    {1592, 64, [](ByteView b) { TolvaPrintEthernetStats(b, 1, kLif); }},
    {1656, 64, [](ByteView b) { TolvaPrintFCStats(b, 0, kLif); }},
    {1720, 64, [](ByteView b) { TolvaPrintFCStats(b, 1, kLif); }},
    {1912, 64, TolvaPrintCPULIFStats},
    {3576, 192, [](ByteView b) { TolvaPrintFCStats(b, 0, kPort); }},
    {3768, 192, [](ByteView b) { TolvaPrintFCStats(b, 1, kPort); }},
    {3960, 408, [](ByteView b) { TolvaPrintEthernetStats(b, 0, kPort); }},
    {4368, 408, [](ByteView b) { TolvaPrintEthernetStats(b, 1, kPort); }},
    {4776, 408, [](ByteView b) { TolvaPrintNSLLIFStats(b, 0); }},
    {5184, 408, [](ByteView b) { TolvaPrintNSLLIFStats(b, 1); }},
};

std::string TypeText(const TolvaPanicLog& panic) {
  if (panic.type & kSolicitedPanic) return Format("Solicited Panic(0x%x)", panic.type);
  if (!(panic.type & kCpuException)) return "Unknown Exception";
  const size_t code = (panic.cause >> kExceptionCodeShift) % std::size(kExceptionNames);
  return Format("CPU Exception(%s)", kExceptionNames[code]);
}

void PrintRegisters(const TolvaPanicLog& panic) {
  vumoPrint("Registers:");
  vumoPrint("EPC   :  0x%x", panic.epc);
  vumoPrint("Cause :  0x%x", panic.cause);
  vumoPrint("Status:  0x%x", panic.status);
  for (size_t n = 0; n < panic.registers.size(); ++n) {
    vumoPrint("%s = 0x%x", kRegisterNames[n], panic.registers[n]);
  }
}

void PrintSnapshots(ByteView snapshots) {
  for (const auto& snapshot : kSnapshots) {
    const std::optional<ByteView> block = snapshots.Slice(snapshot.offset, snapshot.size);
    if (!block) return;
    if (snapshot.lead) vumoPrint("%s", snapshot.lead);
    snapshot.print(*block);
  }
}

// Reads the record and gives the result of `show`; `if_missing` is that of an unmade request.
template <typename Show>
int WithPanicRecord(const DeviceRecord* port, int if_missing, Show show) {
  if (!port) return ReportEngineNotFound();
  const TolvaReply reply = GetTolvaInfo(*port, zdm::kTolvaPanicRecord);
  if (const auto panic = BuildPanicLogEntryList(port->instance, reply.data)) {
    return show(*panic, reply.data.view());
  }
  return ReportFailure(reply.missing() ? if_missing : kTolvaPanicLogFailed,
                       "Error getting panic log of selected FCoE engine (Instance %u - %s)!",
                       port->instance, DisplayModel(*port).c_str());
}

}  // namespace

std::optional<TolvaPanicLog> BuildPanicLogEntryList(uint32_t instance, ByteView record) {
  if (record.size() < kHeaderSize) return std::nullopt;
  size_t words = 0;
  const auto next = [&] { return *record.U32(sizeof(uint32_t) * words++); };
  TolvaPanicLog panic{.instance = instance,
                      .flag = next(),
                      .type = next(),
                      .epc = next(),
                      .cause = next(),
                      .status = next()};
  for (uint32_t& value : panic.registers) value = next();
  panic.log_preset = next();
  panic.log = {.count = next(), .entry_size = next(), .head = next()};
  return panic;
}

int PrintPanicLogData(const TolvaPanicLog& panic, ByteView record) {
  PrintRule(kLogRuleWidth);
  vumoPrint("Panic Log");
  PrintTimeStamp();
  PrintRule(kLogRuleWidth);
  if (panic.log.count == 0) {
    vumoPrint("No panic log data found!");
    return kTolvaNoPanicLog;
  }
  vumoPrint("Type is %s", TypeText(panic).c_str());
  PrintRegisters(panic);

  vumoPrint("Panic Log Details:");
  const ByteView body = record.Clip(kHeaderSize);
  PrintRing(body, panic.log);
  PrintSnapshots(body.Clip(uint64_t{panic.log.count} * panic.log.entry_size));
  return kOk;
}

void PrintTolvaPanicLogList(const DeviceRecord& port, std::span<const TolvaPanicLog> panics) {
  PrintRule(kEngineRuleWidth);
  PrintEngineModel(port);
  for (const TolvaPanicLog& panic : panics) {
    PrintRule(kEngineRuleWidth);
    PrintField("HBA Instance", std::to_string(panic.instance), kListLabelWidth);
    PrintField("Panic Log Type", std::to_string(panic.type), kListLabelWidth);
    PrintField("Number of Entries", std::to_string(panic.log.count), kListLabelWidth);
  }
}

int GetTolvaPanicLog(const DeviceRecord* port) {
  return WithPanicRecord(port, kTolvaPanicLogFailed, [](const auto& panic, ByteView record) {
    PrintPanicLogData(panic, record);  // a chip that never panicked is no failure
    return kOk;
  });
}

int DisplayTolvaPanicLogData(const DeviceRecord* port) {
  return WithPanicRecord(port, kTolvaCpuStatisticsFailed, [&](const auto& panic, ByteView record) {
    if (!output.bXmlOutPut) return PrintPanicLogData(panic, record);
    XML_EmitMainHeader();
    XML_EmitHBAHeaderFooter(port, true, false);
    XML_EmitHBAFooter();
    XML_EmitMainFooter();
    return kOk;
  });
}

}  // namespace kavu
