// The core's process-wide settings and flags, most of which come from agent.properties.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/wwn.h"

namespace kavu {

// Loads the polling interval and locates the encryption configuration.
int CorePreInitialize();
// Loads the settings and starts an empty core list.
int CoreInitialize();
// Closes and forgets every port of the core list.
int CoreUninitialize();
// The path of agent.properties; empty before initialisation.
std::string CoreGetConfigFileName();
// The refusal that named agent.properties when another user could change it and a read or write
// of it since the settings were last loaded found it so; nothing was taken from it then.
std::optional<std::string> CoreGetSettingsRefusal();

// The loaders return -1 when the file or a valid value is lacking.
int CoreLoadPollingInterval();
int CoreLoadFabricScanning();
int CoreLoadQuietMode();
int CoreGetFlashUpdateConfig();

// Seconds between two passes of the event poller. A new value holds once it is stored.
int CoreGetPollingInterval();
int CoreSetPollingInterval(int seconds);

// Fabric scanning is on at 1.
int CoreGetFabricScanning();
// Takes the switch from vospi.properties, and returns it.
int DRELGetFabricScanningOption();
void DRELSetFabricScanningOption(int value);
// Non-zero turns scanning on for good; zero unloads the HBA API library unless that was done.
void DRELForceFabricScanningOption(int value);
bool DRELGetVirtualDriverRunStatus();

// While set, the pollers read no events and ask for no rebuild.
bool CoreGetSkipAen();
void CoreSetSkipAen(bool skip);

// Whether a rebuild of the lists has been asked for.
bool CoreDoSingleRefresh();
// Asks for one when no port is known, and says whether it did.
bool CoreRequiresSingleRefresh();
// Asks for one; -1 when that was done before.
int CoreForceSingleRefresh();
void CoreClearSingleRefresh();

// While one client holds the configuration, changes are only noted; its end asks for the rebuild.
void CoreBeginSingleUserMode();
bool CoreInSingleUserMode();
void CoreNotePendingConfigurationChange();
void CoreEndSingleUserMode();

// The directory of auth-els.conf; empty when none was found.
std::string CoreGetEDiffConfigPath();
void CoreSetEDiffConfigPath(std::string_view directory);
// Looks for it where agent.properties says; -1 when it is not there.
int CoreFindEDiffConfigPath();
// The folder, by the absolute name without links to read it through, when `directory` holds
// auth-els.conf as a regular file that only root or this user may change, nor any folder on the
// way. Something else at that name is noted, so that what works on the file can say what stands
// there; a file that another user could change is noted with the line that refuses it.
std::optional<std::string> CoreTrustedEDiffConfigDirectory(const std::string& directory);
// The first such name that was no regular file or was refused; empty when none was.
std::string CoreGetRefusedEDiffConfig();
// The line that refused it when another user could change it; empty when none did. A new search
// forgets it first.
std::string CoreGetUntrustedEDiffConfig();
void CoreForgetUntrustedEDiffConfig();

// A target's stored beacon state, 1 for on. A missing key reads as 0.
std::string CoreBuildTargetBeaconKey(uint32_t instance, const Wwn& target);
int CoreGetTargetBeaconState(const std::string& key, int& state);
int CoreSetTargetBeaconState(const std::string& key, int state);

// A target's stored link speed code. A missing key reads as 0, with the result -1.
std::string CoreBuildptLVQKey(const Wwn& adapter, const Wwn& target);
int CoreGetptLVQValue(const std::string& key, int& value);
int CoreSetptLVQValue(const std::string& key, int value);

// Both take the password in its protected form, never in the clear. 0 or -1.
int CoreValidateConfigurationPassword(std::string_view protected_password);
int CoreUpdateConfigurationPassword(std::string_view protected_password);

// Who writes flash, as the image status records it.
uint8_t CoreGetToolId();
void CoreSetToolId(uint8_t id);
std::string CoreGetToolVersion();
void CoreSetToolVersion(uint8_t major, uint8_t minor, uint8_t sub, uint8_t build);

}  // namespace kavu
