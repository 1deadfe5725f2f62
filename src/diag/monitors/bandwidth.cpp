#include "diag/monitors/bandwidth.h"

#include <algorithm>

#include "diag/monitors/loop.h"
#include "diag/monitors/statistics.h"
#include "diag/option_pairs.h"
#include "frame/console.h"
#include "frame/numbers.h"
#include "inventory/device_list.h"
#include "report/adapter_header.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

constexpr size_t kFieldSize = 98;
constexpr int kDefaultPeriod = 3600;
constexpr int kDefaultInterval = 120;
constexpr uint32_t kSecondsPerDay = 86400;
constexpr double kBytesPerUnit = 1e6;
constexpr float kMillisecondsPerSecond = 1000;

constexpr SettingRow kPeriod = {"--Period", "-P", "3600"};
constexpr SettingRow kInterval = {"--Interval", "-I", "60"};
constexpr SettingRow kFile = {"--File", "-F", "1"};
constexpr SettingRow kRowsAtLoad[] = {kPeriod, kInterval, {"--ExportFile", kFile.alias, "0"}};
constexpr SettingRow kRows[] = {kPeriod, kInterval, kFile};
SettingsTable UserMonitoringSettings(kRowsAtLoad, kFieldSize);

constexpr OptionRule kRules[] = {
    {.name = kPeriod.name,
     .alias = kPeriod.alias,
     .min = 1,
     .refusal = "Monitoring period must be 3600 (60 minutes),86400(24 hours) or 864000 (10 days)!"},
    {.name = kInterval.name,
     .alias = kInterval.alias,
     .min = 1,
     .max = kSecondsPerDay,
     .refusal = "Monitoring interval must be 60 (1 minutes), 3600 (1 hour) or 86400 (1 days)!"},
    {.name = kFile.name,
     .alias = kFile.alias,
     .max = 1,
     .refusal = "Monitoring file setting must be 0 (Disable) or 1 (Enable)!"},
};
constexpr OptionRules kOptions = {
    .rules = kRules, .refused = kInvalidValue, .bad_row_refusal = kBadDiagnosticsValueText};

unsigned Seconds(const SettingRow& row, int fallback) {
  const int seconds = GetUserMonitoringParamValue(row.alias);
  return seconds > 0 ? seconds : fallback;
}

}  // namespace

void InitializeUserMonitoringParams() { UserMonitoringSettings = SettingsTable(kRows, kFieldSize); }

int ValidateUserMonitoringParamName(std::string_view name) { return FindSetting(kRules, name); }

int ValidateUserMonitoringParamValue(int row, uint32_t value, std::string& message) {
  return CheckOptionValue(kOptions, row, value, message);
}

int ParseUserMonitoringParams(std::string_view name, std::string_view value, std::string& message) {
  const int row = ValidateUserMonitoringParamName(name);
  const int number = CheckNumber(value);
  if (number >= 0 && ValidateUserMonitoringParamValue(row, number, message) == kOk) return kOk;
  message = row == kUnknownSetting ? kUnsupportedOptionText : kUnsupportedInputText;
  return kInvalidValue;
}

int AddUserMonitoringParamValue(std::string_view name, std::string_view value) {
  return UserMonitoringSettings.Store(name, value) ? kOk : kUnknownSetting;
}

int GetUserMonitoringParamValue(std::string_view name) {
  return UserMonitoringSettings.Number(name);
}

BandwidthEntry GetHBABandwidth(DeviceRecord& port) {
  BandwidthEntry entry = {.time = CoreGetTimestamp(Timestamp::kDate),
                          .wwnn = port.wwnn(),
                          .wwpn = port.wwpn(),
                          .serial_number = ShownText(SerialNumberOf(port)),
                          .model = port.model()};
  if (!ReadPortStatistics(port)) return entry;
  const Traffic traffic = MeasureTraffic(port);
  entry.status = kOk;
  entry.io_count = port.DeviceStatistics.io_count;
  entry.iops = static_cast<float>(traffic.iops);
  entry.throughput = static_cast<float>(traffic.bytes_per_second / kBytesPerUnit);
  if (traffic.iops > 0) {
    entry.response_time =
        kMillisecondsPerSecond / traffic.operations * Seconds(kInterval, kDefaultInterval);
  }
  return entry;
}

BandwidthList MonitoringBandwidthAllAdapters(PortReadings& readings) {
  BandwidthList list;
  readings.Pass({}, [&](DeviceRecord& port) {
    BandwidthEntry& entry = list.emplace_back(GetHBABandwidth(port));
    if (entry.status == kOk) return Outcome{};
    const Outcome failure = PortUnread(port);
    entry.failure = failure.message;
    return failure;
  });
  return list;
}

void PrintBandwidthHistoryData(std::FILE* stream, const BandwidthList& list) {
  std::FILE* const to = stream ? stream : stdout;
  for (const BandwidthEntry& entry : list) {
    if (entry.status != kOk) {
      std::fprintf(to, "%s\n", entry.failure.c_str());
      continue;
    }
    std::fprintf(to, "%s %s %s %s %.3f %.3f %.3f\n", entry.time.c_str(),
                 ColonHex(entry.wwpn).c_str(), entry.serial_number.c_str(), entry.model.c_str(),
                 entry.iops, entry.throughput, entry.response_time);
  }
}

int StartMonitoringBandwidthAllHBAs() {
  const unsigned period = Seconds(kPeriod, kDefaultPeriod);
  const unsigned interval = Seconds(kInterval, kDefaultInterval);
  Trace("%s: AbortKey=%d Period=%u Interval=%u File=%d", __func__, GetAsciiAbortConfigKey().code,
        period, interval, GetUserMonitoringParamValue(kFile.alias));
  PortReadings readings;
  const auto pass = [&] {
    const BandwidthList list = MonitoringBandwidthAllAdapters(readings);
    if (!output.bXmlOutPut) PrintBandwidthHistoryData(nullptr, list);
    return Next::kGoOn;
  };
  RunMonitor({.schedule = {.passes = std::max(period / interval, 1U), .seconds = interval},
              .pause = Pause::kNotAfterLast,
              .key_skips_pause = false,
              .abort_key = std::nullopt,
              .pass = pass});
  // The readings have no XML form, so in XML mode nothing ends them.
  if (!output.bXmlOutPut) PrintBlankLine();
  return readings.End();
}

int CreateThreadForMonitoringBandwidth() {
  return RunMonitorThread(__func__, StartMonitoringBandwidthAllHBAs);
}

}  // namespace kavu
