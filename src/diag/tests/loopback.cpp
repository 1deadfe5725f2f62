#include "diag/tests/loopback.h"

#include <algorithm>

#include "diag/diag_status.h"
#include "diag/tests/loopback_frames.h"
#include "diag/tests/settings_report.h"
#include "diag/tests/test_loop.h"
#include "frame/clock.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/settings.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/nvram_copies.h"
#include "inventory/port_status.h"
#include "inventory/versions.h"
#include "zdm/loopback.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr int kMaxAttempts = 30;
constexpr unsigned kSecondsBetweenAttempts = 1;
constexpr uint32_t kMinDataSize = 8;
constexpr uint32_t kMaxIoDataSize = 65536;
constexpr uint32_t kMaxIoCommands = 10;

constexpr uint32_t kBarsicVendor = 0x1077;
constexpr uint32_t kBarsicBoards[] = {0x228, 0x229, 0x230, 0x231};

bool CanRun(ChipType chip, uint32_t type, bool jitter_pattern) {
  const auto r7n_enabled = [] { return IsR7nLoopbackSwitchOn(kR7nLoopbackKey); };
  const bool kesra = chip == kChip8031 || chip == kChip2031;
  switch (type) {
    case kLoopback10Bit:
      return chip <= kChip2532;
    case kLoopbackSerial:
    case kLoopbackInternal:
      if (chip == kChip8021) {
        return r7n_enabled() && IsR7nLoopbackSwitchOn(kR7nInternalLoopbackKey);
      }
      if (kesra) return !jitter_pattern;
      return chip == kChip2532 || chip == kChip8001 || chip >= kChipFenno;
    case kLoopbackExternal:
      return chip == kChip8021 ? r7n_enabled() : !(kesra && jitter_pattern);
    case kLoopbackExternalEcho:
      if (chip == kChip8021) return r7n_enabled();
      return chip == kChip8001 || chip == kChipPavon || (chip == kChip8031 && !jitter_pattern);
    case kLoopbackMaxIo:
      return chip >= kChip2532;
    default:
      return type == kLoopbackEchoTest;
  }
}

bool DriverHasLoopback(const DeviceRecord& port) {
  const std::string version = port.driver_version();
  if (isLinuxIOCTLModuleOnlyDriverVersion(version)) return port.chip_type() <= kChip2532;
  const bool inbox = isCurrDriverType(port, "-k") || isCurrDriverType(port, ".k");
  return !inbox || isImprovedInboxPhase2DriverVersion(version);
}

void LearnConnection(DeviceRecord& port, DiagTable& table) {
  const uint8_t mode = port.DevicePortProperty.connection_mode;
  table.connection = mode == zdm::kConnectionPointToPoint ? Connection::kPointToPoint
                     : mode == zdm::kConnectionLoop       ? Connection::kLoop
                                                          : Connection::kOther;
  const ChipType chip = port.chip_type();
  if (table.connection == Connection::kPointToPoint && table.loopback_type == kLoopbackExternal &&
      (chip == kChip8021 || chip == kChip8031 || chip == kChipPavon) && port.DeviceStatus == 0 &&
      GetHBADevicePortStatus(port) == zdm::kPortOnline) {
    table.loopback_type = kLoopbackExternalEcho;
  }
}

uint16_t OptionsWord(const DiagTable& table) {
  if (table.loopback_type == kLoopback10Bit) return zdm::kLoopbackOption10Bit;
  if (table.internal_loopback()) return zdm::kLoopbackOptionSerial;
  const bool echo =
      table.loopback_type == kLoopbackExternal && table.connection == Connection::kPointToPoint;
  return zdm::kLoopbackOptionExternal | (echo ? zdm::kLoopbackOptionEcho : 0);
}

zdm::Status SendFrame(const DeviceRecord& port, const DiagTable& table, ByteView frame,
                      zdm::LoopbackReply& reply) {
  const auto iterations = static_cast<uint16_t>(table.increment);
  Bytes received(frame.size());
  if (table.loopback_type != kLoopbackMaxIo) {
    return ZDRunDiagLoopbackEx(port.handle, 0, OptionsWord(table), frame.data(), frame.size(),
                               received.data(), received.size(), iterations, &reply);
  }
  CoreTrace("DiagLoopbackTest: Running Max I/O LB test.");
  reply.result = zdm::kLoopbackPassed;  // this call has no verdict beside its status
  return ZDDiagIO(port.handle, frame.data(), frame.size(), received.data(), received.size(),
                  kMaxIoCommands, iterations, 0);
}

void AddErrors(const zdm::LoopbackReply& reply, LoopbackTestResult& result) {
  result.crc_errors += reply.crc_errors;
  result.disparity_errors += reply.disparity_errors;
  result.frame_length_errors += reply.frame_length_errors;
  if (result.crc_errors == 0 && result.disparity_errors == 0 && result.frame_length_errors == 0) {
    return;
  }
  result.detail = Format("CRCError=0x%04x DisparityError==0x%04x FrameLengthError=0x%04x\n",
                         result.crc_errors, result.disparity_errors, result.frame_length_errors);
}

// Enters an attempt in the result, and says whether another is worth making.
bool RecordAttempt(zdm::Status status, const zdm::LoopbackReply& reply,
                   LoopbackTestResult& result) {
  const auto record = [&](std::string text, int code, bool again) {
    result.text = std::move(text);
    result.result_code = code;
    return again;
  };
  if (status == zdm::kBusy) return record("Failure", kTestFailed, true);
  if (status == zdm::kDeviceNotFound) return record("DevNotFound", kTestFailed, true);
  if (status != zdm::kOk) {
    return record(Format("Error=0x%x (%s)", status, ZDGetErrorString(status)), kTestFailed, false);
  }
  switch (reply.result) {
    case zdm::kLoopbackPassed:
      result = {};
      return record("Success", kOk, false);
    case zdm::kLoopbackBadParameter:
      return record("Param Error", kTestParameterError, false);
    case zdm::kLoopbackLoopDown:
      return record("Loop Down", kTestLoopDown, false);
    case zdm::kLoopbackErrors:
      AddErrors(reply, result);
      return record("Error", kTestFailed, true);
    default:
      return record("Failure", kTestFailed, false);
  }
}

}  // namespace

bool isOrvyBarsicCard(const DeviceRecord& port) {
  const auto variable = [&](uint32_t number) {
    return CurrentNvramVariable(port, number).value_or(0);
  };
  const uint32_t board = variable(zdm::variable::kSubsystemDeviceId);
  return AnyOf(kBarsicBoards, [&](uint32_t id) { return id == board; }) &&
         variable(zdm::variable::kSubsystemVendorId) == kBarsicVendor;
}

int CheckSupportedLoopbackType(const DeviceRecord& port) {
  const bool jitter_pattern = NamedPattern(GetUserDiagParamValueStr("DP").value_or("")).has_value();
  return CanRun(port.chip_type(), GetUserDiagParamValue("LT"), jitter_pattern) ? kOk
                                                                               : kBadTestOption;
}

LoopbackTestResult DiagnosticsLoopBackTest(const DeviceRecord& port, DiagTable& table) {
  table.data_size = std::max(table.data_size, kMinDataSize);
  if (table.loopback_type == kLoopbackMaxIo) {
    table.data_size = std::min(table.data_size, kMaxIoDataSize);
  }
  ChoosePattern(table);
  const Bytes frame = BuildLoopbackFrame(table);

  LoopbackTestResult result;
  zdm::LoopbackReply reply{};
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    if (attempt > 0) OSSSleep(kSecondsBetweenAttempts);
    Trace("DiagLoopbackTest: Retrying request:  %d.", attempt);
    if (!RecordAttempt(SendFrame(port, table, frame, reply), reply, result)) break;
  }
  if (!result.detail.empty()) Trace("DiagLoopbackTest: %s", result.detail.c_str());
  g_iDiagResult = result.result_code;
  return result;
}

int StartAdapterDiagnosticsLoopbackTest(DeviceRecord& port) {
  const TestRun run(DiagState::kDone);
  PrintUserDiagnosticsData();
  DiagTable table = CopyUserDiagnosticsDataToDiagTable(&port, kModeLoopback);
  if (table.loopback_type <= kLoopbackSerial && port.chip_type() <= kChip2100) {
    return RefuseTest(Failure(kBadTestOption,
                              "Internal loopback is not supported with selected HBA %u (%s)",
                              port.instance, DisplayModel(port).c_str()));
  }
  if (!HasPasses(table)) return RefuseTest(Failure(kBadTestOption, kLoopbackIncrementText));

  const bool pauses = port.DevicePortProperty.speed >= zdm::kSpeed64G && table.internal_loopback();
  LearnConnection(port, table);
  if (!output.bXmlOutPut) {
    PrintDiagnosticsDataParams(&port, table, kModeLoopback);
    PrintDiagnosticsLoopbackHeader();
  }

  LoopbackTestResult last;
  const PassPlan plan = {PassCount(table), KeyPoll::kBeforePass, pauses ? 1U : 0U};
  const std::string summary = RunPasses(table, plan, [&] {
    last = DiagnosticsLoopBackTest(port, table);
    if (!output.bXmlOutPut) PrintDiagnosticsLoopBackResult(table, last);
    g_bDiagErr = last.result_code != kOk;
    if (table.on_error == OnError::kLoop) g_bGenerateRandom = !g_bDiagErr;
  });

  if (output.bXmlOutPut) return XML_EmitHBALoopbackTestResult(port, last);
  PrintBlankLine();
  vumoPrint("%s", summary.c_str());
  return g_iDiagResult;
}

int DiagnosticsLoopbackTest(DeviceRecord& port) {
  const std::string model = DisplayModel(port);
  if (isOrvyBarsicCard(port)) {
    return ReportFailure(kAdapterNotFound, "Loopback test is not supported with HBA %u (%s)!",
                         port.instance, model.c_str());
  }
  if (!DriverHasLoopback(port)) {
    return ReportFailure(kDriverUnsupported,
                         "Diagnostic loopback test is currently disabled (Driver unsupported).\n");
  }
  if (const int refusal = CheckSupportedLoopbackType(port)) {
    return ReportFailure(refusal,
                         "Unsupported loopback settings for selected adapter (HBA %u - %s)!",
                         port.instance, model.c_str());
  }
  return StartAdapterDiagnosticsLoopbackTest(port);
}

int CreateLoopbackThreadTest(DeviceRecord& port) {
  RunTestOnWorkerThread(__func__, StartAdapterDiagnosticsLoopbackTest, port);
  return g_iDiagResult;
}

}  // namespace kavu
