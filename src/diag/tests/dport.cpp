#include "diag/tests/dport.h"

#include <optional>

#include "adapter/retry.h"
#include "command/state.h"
#include "diag/tests/test_loop.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/nvram_copies.h"
#include "inventory/port_status.h"
#include "inventory/versions.h"
#include "nvram/boot/boot_check.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"

namespace kavu {
namespace {

constexpr size_t kMaxFirmwareVersionLength = 31;

// In the result data, whose numbers are big-endian.
constexpr size_t kLatencyOffset = 12;
constexpr size_t kDistanceOffset = 16;
constexpr size_t kSwitchPowerOffset = 40;
constexpr size_t kOverallOffset = 45;
constexpr size_t kElectricalOffset = 48;
constexpr size_t kOpticalOffset = 52;
constexpr size_t kTrafficOffset = 60;
constexpr size_t kAdapterPowerOffset = 64;

constexpr RetryPolicy kWhileSwitchNotReady = {
    .tries = 10, .pause_seconds = 5, .retried = [](zdm::Status status) {
      return status == zdm::kBusy;
    }};

// How a call of the device API appears in the core's log.
struct CallNames {
  const char* caller;
  const char* called;
  const char* failed;
  bool reports_test_failure = false;
};

template <typename Call>
zdm::Status CallUntilSwitchIsReady(const CallNames& names, Call call) {
  const auto log = [&](const std::string& event, zdm::Status status, const char* end = "") {
    CoreTrace("%s: %s (0x%x - %s)%s\n", names.caller, event.c_str(), status,
              ZDGetErrorString(status), end);
  };
  const zdm::Status status = CallWithRetries(
      kWhileSwitchNotReady,
      [&] {
        CoreTrace("%s: Calling %s()...\n", names.caller, names.called);
        return call();
      },
      [&](zdm::Status busy) { log("Waiting for switch to be ready", busy); });

  if (status == zdm::kUnsupportedFeature) {
    log("Cisco switch D-Port not supported", status);
  } else if (status == zdm::kDportTestFailed && names.reports_test_failure) {
    log("D-Port test failed", status);
  } else if (status != zdm::kOk && status != zdm::kBusy) {
    log(Format("%s returns", names.failed), status, ".");
  }
  return status;
}

// In the C library's fixed form, whatever the locale.
std::string TimeText() {
  const std::time_t now = CurrentTime();
  char text[32] = "";
  ctime_r(&now, text);
  return text;
}

DPortTestResult BeginResult(const DeviceRecord& port) {
  return {.instance = port.instance,
          .port_index = static_cast<uint32_t>(GetPortIndex(port)),
          .port_name = port.wwpn(),
          .port_id = port.port_id(),
          .start_time = TimeText()};
}

DPortSubTest SubTestAt(ByteView data, size_t offset) {
  return {data.U8(offset).value_or(0), data.U8(offset + 1).value_or(0)};
}

DPortPower PowerAt(ByteView data, size_t offset) {
  return {data.Be16(offset).value_or(0), data.Be16(offset + 2).value_or(0)};
}

// `failure` is the overall result of a call that failed.
template <typename Reply>
void FinishResult(DPortTestResult& result, const Reply& reply, zdm::Status status,
                  uint8_t failure) {
  result.mailbox1 = reply.mailbox1;
  result.mailbox2 = reply.mailbox2;
  result.overall = failure;
  if (status == zdm::kOk) {
    const ByteView data(reply.data);
    result.latency_ns = data.Be32(kLatencyOffset).value_or(0);
    result.distance_meters = data.Be32(kDistanceOffset).value_or(0);
    result.overall = data.U8(kOverallOffset).value_or(0);
    result.electrical = SubTestAt(data, kElectricalOffset);
    result.optical = SubTestAt(data, kOpticalOffset);
    result.traffic = SubTestAt(data, kTrafficOffset);
  }
  g_iDiagResult = result.overall;
  result.end_time = TimeText();
  Trace("D-Port test: Mbx1=0x%x Mbx2=0x%x", result.mailbox1, result.mailbox2);
}

// Why this adapter can never take part, or must not as it is configured.
std::optional<Outcome> AdapterRefusal(DeviceRecord& port) {
  const std::string model = port.model();
  if (isMezzHBA(port)) {
    return Failure(kDPortOnMezzanine,
                   "Port Diagnostics test is unsupported with current HBA %u (%s)", port.instance,
                   model.c_str());
  }
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  const ChipType chip = port.chip_type();
  if (chip != kChip2031 && chip != kChipFenno && chip != kChipZolt) {
    return NotSupportedOn(port, kAdapterUnsupported);
  }
  if (!isFirmwareWithDPortSupport(
          Cut(CleanStr(port.firmware_version()), kMaxFirmwareVersionLength))) {
    return Failure(kDPortFirmwareUnsupported, "Unsupported firmware on HBA %u (%s)", port.instance,
                   model.c_str());
  }
  if (GetFCBootConfigInfo(port) && !GetForceUpdateOption()) {
    return Failure(kDPortNotStartable,
                   "Diagnotics Port  test has been suspended, currentHBA %u (%s) has BFS "
                   "configuration!",
                   port.instance, model.c_str());
  }
  return std::nullopt;
}

// Whether the NVRAM switches the test on; nothing when the NVRAM cannot be read.
std::optional<bool> ReadDPortOption(const DeviceRecord& port) {
  const std::optional<uint32_t> option = CurrentNvramVariable(port, zdm::variable::kEnableDport);
  if (!option) return std::nullopt;
  return *option == 1;
}

// Why the link cannot be tested now.
std::optional<Outcome> LinkRefusal(DeviceRecord& port) {
  const auto refusal = [&](int result, const char* preposition, const char* reason) {
    return Failure(result, "Unable to start Diagnostics Port test %s HBA %u (%s). %s", preposition,
                   port.instance, port.model().c_str(), reason);
  };
  const std::optional<bool> enabled = ReadDPortOption(port);
  if (!enabled) return NvramUnreadable(port);
  if (!*enabled) {
    return Failure(kDPortDisabled, "Diagnostic Port test is currently disable with HBA %u (%s)!",
                   port.instance, port.model().c_str());
  }
  GetHBADevicePortStatus(port);
  if (port.DeviceStatus == (kPortDiagnostic | kPortDown)) {
    return refusal(kDPortNotStartable, "on", "Selected port is in Diagnostics mode.");
  }
  port.DeviceStatus |= kPortDown;  // the test takes the link
  if (port.DevicePortProperty.link_state2 == zdm::kSfpAbsent) {
    return refusal(kDPortNoTransceiver, "on", "No valid SFP module detected!");
  }
  if (port.DevicePortProperty.speed < zdm::kSpeed16G) {
    return refusal(kDPortSkipped, "from", "Minimum link speed must be 16Gbps!");
  }
  return std::nullopt;
}

}  // namespace

zdm::Status AppRunDportDiagTest(const DeviceRecord& port, zdm::DportData& data, uint32_t& size) {
  return CallUntilSwitchIsReady({__func__, "ZDRunDportDiag", "ZDRunDportDiag"}, [&] {
    size = data.size();
    return ZDRunDportDiag(port.handle, 0, data.data(), &size);
  });
}

zdm::Status AppRunDportDiagTestEx(const DeviceRecord& port, zdm::DportReply& reply) {
  return CallUntilSwitchIsReady({__func__, "ZDRunDportDiag", "ZDRunDportDiag"},
                                [&] { return ZDRunDportDiagEx(port.handle, 0, &reply); });
}

zdm::Status AppRunDportDiagTestEx2(const DeviceRecord& port, zdm::DportReplyV2& reply) {
  return CallUntilSwitchIsReady({__func__, "ZDRunDportDiagEx2", "ZDRunDportDiagExV2", true},
                                [&] { return ZDRunDportDiagEx2(port.handle, 0, &reply); });
}

DPortTestResult DPortDiagnosticTest(const DeviceRecord& port) {
  DPortTestResult result = BeginResult(port);
  zdm::DportReply reply{};
  const zdm::Status status = AppRunDportDiagTestEx(port, reply);
  FinishResult(result, reply, status,
               status == zdm::kUnsupportedFeature ? kDPortSwitchAbstains : kDPortFailed);
  return result;
}

DPortTestResult DPortDiagnosticTestV2(const DeviceRecord& port) {
  DPortTestResult result = BeginResult(port);
  zdm::DportReplyV2 reply{};
  const zdm::Status status = AppRunDportDiagTestEx2(port, reply);
  const bool refused = status == zdm::kMailboxError || status == zdm::kUnsupportedFeature;
  FinishResult(result, reply, status, refused ? int{kVerdictFailed} : kDPortFailed);
  if (status == zdm::kOk) {
    result.switch_power = PowerAt(reply.data, kSwitchPowerOffset);
    result.adapter_power = PowerAt(reply.data, kAdapterPowerOffset);
  }
  return result;
}

bool CheckAdapterDPortOption(const DeviceRecord& port) {
  return ReadDPortOption(port).value_or(false);
}

int StartAdapterDPortDiagnosticsTest(DeviceRecord& port) {
  const TestRun run;
  if (const auto refusal = LinkRefusal(port)) return RefuseTest(*refusal);
  const std::time_t start = CurrentTime();
  g_DiagState = DiagState::kRunning;
  const int result = DisplayAdapterDPortDiagnosticResult(port, CoreIsDriverWithDPortV2Support(port)
                                                                   ? DPortDiagnosticTestV2(port)
                                                                   : DPortDiagnosticTest(port));
  Trace("Finished D-Port test in %.0f second(s)...", std::difftime(CurrentTime(), start));
  return result;
}

int RunDPortDiagnosticTest(DeviceRecord& port) {
  if (const auto refusal = AdapterRefusal(port)) return Report(*refusal);
  if (!output.bXmlOutPut) {
    vumoPrint("Starting diagnostic port test of HBA %u (%s), please wait...", port.instance,
              port.model().c_str());
  }
  return StartAdapterDPortDiagnosticsTest(port);
}

int CreateDPortDiagnosticThreadTest(DeviceRecord& port) {
  RunTestOnWorkerThread(__func__, StartAdapterDPortDiagnosticsTest, port);
  return g_iDiagResult;
}

}  // namespace kavu
