#include "diag/tests/settings_report.h"

#include "adapter/fabric/names.h"
#include "diag/tests/echo_destinations.h"
#include "diag/tests/loopback_frames.h"
#include "diag/tests/test_loop.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"

namespace kavu {
namespace {

constexpr int kSettingLabelWidth = 25;
constexpr size_t kSettingsRuleWidth = 20;
constexpr size_t kConfigurationRuleWidth = 51;

void PrintSetting(const char* label, std::string_view value) {
  PrintField(label, value, kSettingLabelWidth);
}

void PrintNumber(const char* label, uint32_t value) { PrintSetting(label, Format("%d", value)); }

void PrintMode(TestMode mode, const char* echo_name) {
  const char* const names[] = {"Loopback", "R/W Buffer", "FC Ping", "CT Ping",
                               "CT FTR",   "MaxBiDi",    echo_name};
  const bool known = mode >= kModeLoopback && mode <= kModeElsEcho;
  PrintSetting("Diagnostic Mode", known ? names[mode] : "Unknown");
}

// Before a run there are no random bytes to show yet.
void PrintPattern(const DiagTable& table, bool drawn) {
  const std::string bytes = ColonHex(table.pattern);
  switch (table.pattern_kind) {
    case PatternKind::kRandom:
      return drawn ? PrintSetting("Data Pattern (Random)", bytes)
                   : PrintSetting("Data Pattern", "Random (RPAT)");
    case PatternKind::kCrpat:
      return PrintSetting("Data Pattern", "CRPAT (192B)");
    case PatternKind::kCjtpat:
      return PrintSetting("Data Pattern", "CJTPAT (228B)");
    case PatternKind::kCspat:
      return PrintSetting("Data Pattern", "CSPAT (2048B)");
    case PatternKind::kCustom:
      return PrintSetting("Data Pattern (Custom)", bytes);
    default:
      return PrintSetting("Data Pattern", bytes);
  }
}

void PrintData(const DiagTable& table, bool drawn) {
  PrintPattern(table, drawn);
  PrintNumber("Data Size (Bytes)", table.data_size);
}

void SettleFrameSize(DiagTable& table) {
  if (table.pattern_kind == PatternKind::kCrpat && table.internal_loopback()) {
    table.data_size = kCrpatFrameSize;
  } else if (table.pattern_kind == PatternKind::kCrpat &&
             table.connection == Connection::kPointToPoint) {
    table.data_size = kCrpatEchoFrameSize;
  } else if (table.pattern_kind == PatternKind::kCjtpat && table.internal_loopback()) {
    table.data_size = kCjtpatFrameSize;
  }
}

struct CountLabels {
  const char* count;
  const char* increment;
};
constexpr CountLabels kLoopbackLabels = {"Number of tests (1-65535)", "Test Increment(1-65535)"};
constexpr CountLabels kTargetLabels = {"Number of tests (1-10000)", "Test Increment(1-10000)"};
constexpr CountLabels kEchoLabels = {"Number of Echo Request", "Wait Interval (Seconds)"};

void PrintCount(const char* label, const DiagTable& table) {
  table.continuous() ? PrintSetting(label, kNotAvailable) : PrintNumber(label, table.count);
}

void PrintOnError(const DiagTable& table) {
  constexpr const char* kNames[] = {"Ignore", "Stop", "Loop"};
  const auto policy = static_cast<size_t>(table.on_error);
  if (policy < std::size(kNames)) PrintSetting("Abort On Error", kNames[policy]);
}

void PrintContinuous(const DiagTable& table) {
  PrintSetting("Test Continuous", table.continuous() ? "ON" : "OFF");
}

const char* LoopbackTypeName(const DeviceRecord* port, uint32_t type, bool point_to_point) {
  if (type == kLoopback10Bit) return "10 bit Internal Loopback";
  if (type == kLoopbackSerial) return "1 bit Serial Internal Loopback";
  if (type == kLoopbackInternal) return "Internal Loopback";
  if (type == kLoopbackMaxIo) return "Max IO";
  const bool echoes = (type == kLoopbackExternal && point_to_point) ||
                      (type == kLoopbackExternalEcho && port && port->chip_type() > kChip8000);
  return echoes ? "ELS Echo Loopback" : "External Loopback";
}

void PrintTitle(const char* title, size_t rule_width) {
  PrintRule(rule_width);
  vumoPrint("%s", title);
  PrintRule(rule_width);
}

}  // namespace

void PrintDiagnosticsDataParams(DeviceRecord* port, DiagTable& table, TestMode mode) {
  const bool echo = mode == kModeElsEcho;
  if (port) PrintHBAHeader(*port);
  PrintTitle("Diagnostics Settings", kSettingsRuleWidth);
  PrintMode(mode, "FC Ping ELS Echo");
  if (echo) {
    if (port && table.destination == Wwn{})
      CoreGetAttachedSwitchFabricWWN(*port, table.destination);
    PrintSetting("Destination WWN", ColonHex(table.destination));
  }
  if (mode == kModeLoopback || mode == kModeReadWriteBuffer || echo) {
    SettleFrameSize(table);
    PrintData(table, false);
  }
  const CountLabels& labels = echo                    ? kEchoLabels
                              : mode == kModeLoopback ? kLoopbackLabels
                                                      : kTargetLabels;
  PrintCount(labels.count, table);
  PrintNumber(labels.increment, table.increment);
  PrintOnError(table);
  if (!echo) PrintContinuous(table);
  if (mode == kModeLoopback) {
    const bool point_to_point = table.connection == Connection::kPointToPoint;
    PrintSetting("Loopback Type", LoopbackTypeName(port, table.loopback_type, point_to_point));
  }
  PrintRule();
}

void PrintCurrDiagnosticsParams(const DeviceRecord* port, const DiagTable& table, TestMode mode) {
  const bool loopback = mode == kModeLoopback;
  PrintTitle("Diagnostics Test Configuration", kConfigurationRuleWidth);
  PrintMode(mode, "ELS Echo Ping");
  if (mode == kModeReadWriteBuffer) PrintData(table, true);
  if (!loopback) PrintCount(kTargetLabels.count, table);
  PrintNumber("Number of Pass", g_TotalRun + 1);
  PrintNumber((loopback ? kLoopbackLabels : kTargetLabels).increment, table.increment);
  PrintOnError(table);
  PrintContinuous(table);
  if (loopback && table.loopback_type == kLoopbackEchoTest) {
    PrintSetting("Diagnostic Test", "ELS Echo Ping");
  } else if (loopback) {
    PrintSetting("Loopback Type", LoopbackTypeName(port, table.loopback_type, false));
  }
  PrintRule();
}

int DisplayDiagnosticSettings(DeviceRecord* port, TestMode mode) {
  PrintUserDiagnosticsData();
  const bool echo = mode == kModeElsEcho;
  DiagTable table =
      echo ? UpdateElsEchoTestParameters(port) : CopyUserDiagnosticsDataToDiagTable(port, mode);
  if (echo && !GetDiagnosticsElsEchoPingList().empty()) {
    table.destination = GetDiagnosticsElsEchoPingList().front().port_name;
  }
  PrintDiagnosticsDataParams(port, table, mode);
  return 0;
}

}  // namespace kavu
