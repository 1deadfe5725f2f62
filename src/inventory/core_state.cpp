#include "inventory/core_state.h"

#include <atomic>
#include <mutex>
#include <optional>

#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/os.h"
#include "frame/paths.h"
#include "frame/properties.h"
#include "frame/settings.h"
#include "frame/trusted_file.h"
#include "frame/trusted_path.h"
#include "hbaapi/hbaapi.h"
#include "inventory/device_list.h"

namespace kavu {
namespace {

constexpr char kPollingIntervalKey[] = "node.agent.polling.interval";
constexpr char kFabricScanningKey[] = "node.agent.fabric.scanning.enable";
constexpr char kPasswordKey[] = "node.agent.security.password";

constexpr int kDefaultPollingInterval = 30;
constexpr size_t kMaxPasswordLength = 127;

// The status thread reads the atomic ones.
struct CoreState {
  std::string agent_file;
  std::string edif_directory;
  std::string edif_refused;
  std::string edif_untrusted;
  std::atomic<int> polling_interval = kDefaultPollingInterval;
  std::atomic<int> fabric_scanning = 0;
  bool fabric_scanning_forced = false;
  int secured_flash_update = 0;
  std::atomic<bool> single_refresh = false;
  std::atomic<bool> skip_events = false;
  std::atomic<bool> single_user = false;
  std::atomic<bool> change_pending = false;
  uint8_t tool_id = 0;
  std::string tool_version;
};
CoreState core;

// The refusal of agent.properties since the settings were last loaded; the status thread may note
// one too.
struct SettingsRefusal {
  std::mutex mutex;
  std::optional<std::string> text;
};
SettingsRefusal settings_refusal;

void NoteSettingsRefusal(std::optional<std::string> refusal) {
  if (!refusal) return;
  const std::lock_guard lock(settings_refusal.mutex);
  settings_refusal.text = std::move(refusal);
}

// A number of agent.properties.
struct AgentNumber {
  bool opened = false;  // the file
  std::optional<int> value;
};

// agent.properties, opened through its trusted name; not opened when another user could change it,
// which is noted.
PropertyFile OpenAgentFile() {
  const TrustedName trusted = TrustFile(Place::kAgentSettings, core.agent_file);
  NoteSettingsRefusal(trusted.refusal);
  return trusted.name ? PrefOpenPreferenceFile(*trusted.name) : PropertyFile{};
}

AgentNumber ReadAgentNumber(std::string_view key) {
  const PropertyFile file = OpenAgentFile();
  if (!file) return {};
  const auto text = PrefGetProperty(file, key);
  if (!text) return {true, std::nullopt};
  return {true, LeadingInteger(*text)};
}

int WriteAgentText(std::string_view key, std::string_view value) {
  PropertyFile file = OpenAgentFile();
  return file ? PrefSetProperty(file, key, value) : -1;
}

int WriteAgentNumber(std::string_view key, int value) {
  return WriteAgentText(key, std::to_string(value));
}

bool IsSwitchValue(int value) { return value == 0 || value == 1; }

// A missing key turns the switch off; a value that is no switch leaves it alone.
template <typename Setter>
int LoadSwitch(std::string_view key, Setter set) {
  const auto [opened, value] = ReadAgentNumber(key);
  if (!opened || !IsSwitchValue(value.value_or(0))) return -1;
  set(value.value_or(0));
  return 0;
}

void BeginInitialization() {
  core.agent_file = OSSGetConfigPath() + "agent.properties";
  {
    const std::lock_guard lock(settings_refusal.mutex);
    settings_refusal.text.reset();
  }
  CoreClearSingleRefresh();
}

}  // namespace

int CorePreInitialize() {
  BeginInitialization();
  CoreLoadPollingInterval();
  CoreFindEDiffConfigPath();
  return 0;
}

int CoreInitialize() {
  BeginInitialization();
  CoreTrace("CoreInitialize: g_configurationFileName is '%s' \n", core.agent_file.c_str());
  CoreLoadPollingInterval();
  CoreGetFlashUpdateConfig();
  // A host may start up twice; the handles of the first time must not stay open.
  RemoveAllDevicesFromDeviceList();
  return 0;
}

int CoreUninitialize() {
  CoreTrace("Deallocating Core resources...");
  RemoveAllDevicesFromDeviceList();
  return 0;
}

std::string CoreGetConfigFileName() { return core.agent_file; }

std::optional<std::string> CoreGetSettingsRefusal() {
  const std::lock_guard lock(settings_refusal.mutex);
  return settings_refusal.text;
}

int CoreLoadPollingInterval() {
  const int seconds = ReadAgentNumber(kPollingIntervalKey).value.value_or(0);
  core.polling_interval = seconds > 0 ? seconds : kDefaultPollingInterval;
  return seconds > 0 ? 0 : -1;
}

int CoreLoadFabricScanning() { return LoadSwitch(kFabricScanningKey, DRELSetFabricScanningOption); }

int CoreLoadQuietMode() { return LoadSwitch("node.agent.quiet.mode.enable", CoreSetQuietMode); }

int CoreGetFlashUpdateConfig() {
  core.secured_flash_update = 0;
  const auto value = ReadAgentNumber("node.agent.secured.flash.update.cvremote.enable").value;
  if (!value || !IsSwitchValue(*value)) return -1;
  core.secured_flash_update = *value;
  CoreTrace("CoreGetFlashUpdateConfig: nSecuredEnable = %d", core.secured_flash_update);
  return 0;
}

int CoreGetPollingInterval() { return core.polling_interval; }

int CoreSetPollingInterval(int seconds) {
  const int result = WriteAgentNumber(kPollingIntervalKey, seconds);
  if (result == 0) core.polling_interval = seconds;
  return result;
}

int CoreGetFabricScanning() { return core.fabric_scanning; }

int DRELGetFabricScanningOption() {
  const int value = DRELPreferenceGetKeyValue(kFabricScanningKey);
  Trace("DRELGetFabricScanningOption: Fabric Scanning is %s (%d).", value ? "enable" : "disable",
        value);
  core.fabric_scanning = value;
  return value;
}

void DRELSetFabricScanningOption(int value) { core.fabric_scanning = value; }

void DRELForceFabricScanningOption(int value) {
  if (value != 0) {
    core.fabric_scanning_forced = true;
    core.fabric_scanning = value;
  } else if (!core.fabric_scanning_forced) {
    Trace("DRELForceFabricScanningOption: Unloading HBA API library...\n");
    HBA_FreeLibrary();
  }
}

bool DRELGetVirtualDriverRunStatus() { return core.fabric_scanning_forced; }

bool CoreGetSkipAen() { return core.skip_events; }
void CoreSetSkipAen(bool skip) { core.skip_events = skip; }

bool CoreDoSingleRefresh() {
  const CriticalSection lock;
  return core.single_refresh;
}

bool CoreRequiresSingleRefresh() {
  const CriticalSection lock;
  if (!GetDeviceList().empty()) return false;
  core.single_refresh = true;
  CoreTrace("No Fibre Channel Adapters found need refresh.");
  return true;
}

int CoreForceSingleRefresh() { return core.single_refresh.exchange(true) ? -1 : 0; }
void CoreClearSingleRefresh() { core.single_refresh = false; }

void CoreBeginSingleUserMode() { core.single_user = true; }
bool CoreInSingleUserMode() { return core.single_user; }
void CoreNotePendingConfigurationChange() { core.change_pending = true; }

void CoreEndSingleUserMode() {
  core.single_user = false;
  if (!core.change_pending.exchange(false)) return;
  CoreTrace("CoreEndSingleUserMode: Out of single user mode mode - Notifying clients of change");
  CoreForceSingleRefresh();
}

std::string CoreGetEDiffConfigPath() { return core.edif_directory; }

void CoreSetEDiffConfigPath(std::string_view directory) {
  core.edif_directory = directory.substr(0, kMaxPathLength);
}

std::optional<std::string> CoreTrustedEDiffConfigDirectory(const std::string& directory) {
  const std::string path = directory + "/auth-els.conf";
  if (!IsAnythingAt(path)) return std::nullopt;
  // Root shows it, writes it back into its folder and reloads the daemon with it.
  const Trust file = TrustPlace(Place::kEDifConfig, path);
  const Trust folder = file.refused() ? file : CheckTrusted(directory);
  // A longer name would be cut, and lead elsewhere.
  if (!folder.refused() && folder.path && folder.path->size() <= kMaxPathLength &&
      IsFileExist(*folder.path + "/auth-els.conf")) {
    return folder.path;
  }
  if (folder.refused()) {
    CoreTrace("auth-els.conf: %s", UntrustedText(*folder.untrusted).c_str());
    if (core.edif_untrusted.empty()) {
      core.edif_untrusted = RefusalText(Place::kEDifConfig, path, *folder.untrusted);
    }
  }
  if (core.edif_refused.empty()) core.edif_refused = path;
  return std::nullopt;
}

std::string CoreGetRefusedEDiffConfig() { return core.edif_refused; }

std::string CoreGetUntrustedEDiffConfig() { return core.edif_untrusted; }

void CoreForgetUntrustedEDiffConfig() { core.edif_untrusted.clear(); }

int CoreFindEDiffConfigPath() {
  core.edif_directory.clear();
  core.edif_refused.clear();
  CoreForgetUntrustedEDiffConfig();
  const PropertyFile file = OpenAgentFile();
  if (!file) return -1;
  for (const char* key : {"node.agent.edif.config.path", "node.agent.edif.source.path"}) {
    const auto directory = PrefGetProperty(file, key);
    if (!directory || directory->size() > kMaxPathLength) continue;
    const auto trusted = CoreTrustedEDiffConfigDirectory(*directory);
    if (!trusted) continue;
    core.edif_directory = *trusted;
    return 0;
  }
  return -1;
}

std::string CoreBuildTargetBeaconKey(uint32_t instance, const Wwn& target) {
  return Format("node.agent.target.beacon.%u.%s", instance, GetStringWWN(target).c_str());
}

int CoreGetTargetBeaconState(const std::string& key, int& state) {
  const auto [opened, value] = ReadAgentNumber(key);
  state = value.value_or(0);
  return opened ? 0 : -1;
}

int CoreSetTargetBeaconState(const std::string& key, int state) {
  return WriteAgentNumber(key, state);
}

std::string CoreBuildptLVQKey(const Wwn& adapter, const Wwn& target) {
  return "node.agent.ptlvq." + GetStringWWN(adapter) + '.' + GetStringWWN(target);
}

int CoreGetptLVQValue(const std::string& key, int& value) {
  const auto stored = ReadAgentNumber(key).value;
  value = stored.value_or(0);
  return stored ? 0 : -1;
}

int CoreSetptLVQValue(const std::string& key, int value) { return WriteAgentNumber(key, value); }

int CoreValidateConfigurationPassword(std::string_view protected_password) {
  const PropertyFile file = OpenAgentFile();
  if (!file) return -1;
  const auto stored = PrefGetProperty(file, kPasswordKey);
  return stored && stored->size() <= kMaxPasswordLength && *stored == protected_password ? 0 : -1;
}

int CoreUpdateConfigurationPassword(std::string_view protected_password) {
  return WriteAgentText(kPasswordKey, protected_password);
}

uint8_t CoreGetToolId() { return core.tool_id; }
void CoreSetToolId(uint8_t id) { core.tool_id = id; }
std::string CoreGetToolVersion() { return core.tool_version; }

void CoreSetToolVersion(uint8_t major, uint8_t minor, uint8_t sub, uint8_t build) {
  core.tool_version = Format("%02hhu:%02hhu:%02hhu:%02hhu", major, minor, sub, build);
}

}  // namespace kavu
