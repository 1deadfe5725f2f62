// A port's part in the fabric's congestion management.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kavu {

struct DeviceRecord;

// Bits of the fabric connection flags.
inline constexpr uint8_t kRdfCompleted = 1U << 0;  // the port is registered for notifications
inline constexpr uint8_t kRdfWithBrocade = 1U << 1;
inline constexpr uint8_t kRdfWithCisco = 1U << 2;

// Values of the I/O throttling of a port and of a target.
inline constexpr uint8_t kIoThrottlingNone = 1;
inline constexpr uint8_t kIoThrottlingActive = 2;
// Values of a port's virtual lane mode.
inline constexpr uint8_t kLanesDisabled = 0;
inline constexpr uint8_t kLanesOperational = 1;
inline constexpr uint8_t kLanesNotOperational = 2;

// What a report that could not read the flags names.
inline constexpr char kFabricFlagsRead[] = "the fabric connection flags";
// Reads the port property afresh and returns its fabric connection flags; nothing when that fails.
std::optional<uint8_t> CoreGetSanCongMgmtFabricConnectionMode(DeviceRecord& port);
// Whether NVRAM, which is read afresh, enables congestion management; nothing when it could not
// be read.
std::optional<bool> CoreIsZEFNFeatureEnabled(DeviceRecord& port);
// The virtual lane setting of a valid NVRAM, which is read afresh; 0 before the Zolt chips and
// when it could not be read.
uint8_t CoreIsAdapterVirtualLaneEnabled(DeviceRecord& port);

// Values of ScmrProfileSetting::control.
inline constexpr uint8_t kScmrProfileFromDriver = 0;
inline constexpr uint8_t kScmrProfileFromNvram = 1;
// Values of ScmrProfileSetting::policy.
inline constexpr uint8_t kScmrMonitorOnly = 0;
inline constexpr uint8_t kScmrConservative = 1;
inline constexpr uint8_t kScmrModerate = 2;
inline constexpr uint8_t kScmrAggressive = 3;

struct ScmrProfileSetting {
  uint8_t disabled = 0;  // congestion management as a whole; never written from here
  uint8_t control = 0;
  uint8_t policy = 0;
};

// Beside 0 and -1, the two functions below return these.
inline constexpr int kCoreAdapterLacksFeature = -58;
inline constexpr int kCoreDriverLacksFeature = -59;

// The profile in force, or that of NVRAM when the driver does not answer. `disabled` is also
// filled in when the driver has no profiles.
int CoreGetSCMRProfile(DeviceRecord& port, ScmrProfileSetting& setting);
// What holds after a profile that the driver took but NVRAM did not store.
inline constexpr char kScmrPreviousProfileText[] = "The previous profile remains in force.";
inline constexpr char kScmrNewProfileText[] = "The new profile is in force.";
inline constexpr char kScmrNewProfileUnstoredText[] =
    "The new profile is in force until the next reboot: it could not be stored, nor the previous "
    "one put back.";
// The same when NVRAM could not be given back what it held: the driver's profile holds until the
// next reboot, and what follows it is as far as the adapter shows it.
inline constexpr char kScmrDriverBackNvramDamagedText[] =
    "The driver has the profile that held before until the next reboot: the adapter holds a "
    "damaged copy of its settings.";
inline constexpr char kScmrNewProfileNvramDamagedText[] =
    "The new profile is in force until the next reboot: the adapter holds a damaged copy of its "
    "settings.";
inline constexpr char kScmrDriverBackNvramUnknownText[] =
    "The driver has the profile that held before until the next reboot; which profile is in force "
    "after it could not be read from the adapter.";
inline constexpr char kScmrNewProfileNvramUnknownText[] =
    "The new profile is in force until the next reboot; which profile is in force after it could "
    "not be read from the adapter.";

// Puts the profile in force and stores it in NVRAM. When the store fails the driver gets its
// previous profile back, unless the adapter keeps the new one after all, and `in_force`, when
// given, gets the sentence that says which profile holds, now and, as far as NVRAM can be read,
// after the next reboot.
int CoreSetSCMRProfile(DeviceRecord& port, const ScmrProfileSetting& setting,
                       std::string* in_force = nullptr);
// The same, for a caller that keeps the sentence as a C string (KeptText).
int CoreSetSCMRProfile(DeviceRecord& port, const ScmrProfileSetting& setting,
                       const char** in_force);

}  // namespace kavu
