// The exports of the diagnostic tests.
#include "command/state.h"
#include "diag/diag_status.h"
#include "diag/exclusions.h"
#include "diag/tests/dport.h"
#include "diag/tests/echo.h"
#include "diag/tests/echo_destinations.h"
#include "diag/tests/loopback.h"
#include "diag/tests/options.h"
#include "diag/tests/pings.h"
#include "diag/tests/rdp.h"
#include "diag/tests/read_write_buffer.h"
#include "diag/tests/settings_report.h"
#include "exports/option_forward.h"

using namespace kavu;

namespace {

constexpr int kMissingArgument = -1;

static_assert(KAVU_TEST_MESSAGE_SIZE == kMaxStatusMessageLength + 1);
static_assert(KAVU_TEST_VALUE_SIZE == kTestFieldSize);

// As ForPort, but a port that is not there gives `missing` without a word.
template <typename Handler>
int ForPortSilently(const AdapterEntry* entry, Handler handler, int missing = kAdapterNotFound) {
  DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  return port ? handler(*port) : missing;
}

int ValueForHost(const std::optional<std::string>& value, char* buffer) {
  if (!value || !buffer) return kUnknownSetting;
  CopyToHost(*value, buffer, KAVU_TEST_VALUE_SIZE);
  return static_cast<int>(value->size());
}

}  // namespace

void KAVU_InitializeUserDiagnosticsTable(int kind) { InitializeUserDiagnosticsTable(kind); }

int KAVU_ValidateDiagnosticsParamName(const char* name) {
  return ValidateDiagnosticsParamName(TextFromHost(name));
}

int KAVU_ValidateDiagnosticsParamValue(int row, uint32_t value, char* message, int mode) {
  if (!message) return kBadTestOption;
  std::string refusal;
  const int result =
      ValidateDiagnosticsParamValue(row, value, refusal, static_cast<TestMode>(mode));
  if (result != kOk) CopyToHost(refusal, message, KAVU_TEST_MESSAGE_SIZE);
  return result;
}

void KAVU_AddUserDiagnosticsData(const char* name, const char* value) {
  AddUserDiagnosticsData(TextFromHost(name), TextFromHost(value));
}

int KAVU_GetUserDiagParamValue(const char* name) {
  return GetUserDiagParamValue(TextFromHost(name));
}

int KAVU_GetUserDiagParamValueStr(const char* name, char* value) {
  return ValueForHost(GetUserDiagParamValueStr(TextFromHost(name)), value);
}

int KAVU_ParseDiagnosticsParameters(const char* option, const char* value, char* message) {
  return ParseForHost(ParseDiagnosticsParameters, kMissingArgument, message, option, value);
}

int KAVU_ParseDataPattern(const char* pattern, char* message) {
  return ParseForHost(ParseDataPattern, kMissingArgument, message, pattern);
}

int KAVU_DisplayDiagnosticSettings(const AdapterEntry* entry, int mode) {
  return ForPort(entry, DisplayDiagnosticSettings, static_cast<TestMode>(mode));
}

int KAVU_CreateLoopbackThreadTest(const AdapterEntry* entry) {
  return ForPort(entry, DiagnosticsLoopbackTest);
}

int KAVU_CheckExDevicesToRunDiagnostics(const AdapterEntry* entry) {
  return ForPort(entry, CheckExDevicesToRunDiagnostics);
}

void KAVU_DeleteAllDeviceFromDisableDiagList(void) { DeleteAllDeviceFromDisableDiagList(); }

int KAVU_CreateReadWriteBufferThreadTest(const AdapterEntry* entry) {
  return ForPortSilently(entry, RunDiagnosticsReadWriteBufferTest);
}

int KAVU_CreateFCPThreadTest(const AdapterEntry* entry) {
  return ForPortSilently(entry, RunFCPingTest);
}

int KAVU_CreateCTPingThreadTest(const AdapterEntry* entry) {
  return ForPortSilently(entry, RunCTPingTest);
}

int KAVU_CreateCTFabricTraceRouteThreadTest(const AdapterEntry* entry) {
  return ForPortSilently(entry, RunCTFabricTraceRouteTest);
}

int KAVU_CheckAdapterDPortOption(const AdapterEntry* entry) {
  return ForPortSilently(entry, CheckAdapterDPortOption, 0);
}

int KAVU_RunDPortDiagnosticTest(const AdapterEntry* entry) {
  return ForPortSilently(entry, RunDPortDiagnosticTest);
}

int KAVU_ParseDiagnosticsElsEchoPingParameters(const char* option, const char* value,
                                               char* message) {
  return ParseForHost(ParseDiagnosticsElsEchoPingParameters, kMissingArgument, message, option,
                      value);
}

void KAVU_AddUserDiagnosticsElsEchoPingData(const char* name, const char* value) {
  AddUserDiagnosticsElsEchoPingData(TextFromHost(name), TextFromHost(value));
}

int KAVU_GetUserDiagEchoPingParamValue(const char* name) {
  return GetUserDiagnosticsElsEchoParamValue(TextFromHost(name));
}

int KAVU_GetUserDiagEchoPingParamValueStr(const char* name, char* value) {
  return ValueForHost(GetUserDiagnosticsElsEchoParamStr(TextFromHost(name)), value);
}

int KAVU_AddDiagnosticsElsEchoPingDestList(const uint8_t* wwpn, const uint8_t* port_id,
                                           uint8_t interval, uint32_t size, uint32_t count) {
  return AddDiagnosticsElsEchoPingDestList(WwnFromHost(wwpn), PortIdFromHost(port_id), interval,
                                           size, count);
}

int KAVU_RunEchoPingDiagnosticTest(const AdapterEntry* entry) {
  return ForPortSilently(entry, RunEchoPingTest);
}

int KAVU_GetSwitchWWN(const AdapterEntry* entry, uint8_t* wwn, uint8_t kind) {
  const auto query = [&](const DeviceRecord& port) {
    Wwn name;
    const int status = GetSwitchWWN(port, name, kind);
    if (status == kOk && wwn) std::copy(name.begin(), name.end(), wwn);
    return status;
  };
  return ForPortSilently(entry, query, kNoDestination);
}

int KAVU_RunRDPTestFromHBA(const AdapterEntry* entry) {
  return ForPortSilently(entry, SendRDPFromAdapterToSwitch, kMissingArgument);
}
