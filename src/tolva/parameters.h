// The settings of the Tolva chip's ports: reading, merging the user's changes, and writing.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tolva/request.h"

namespace kavu {

// The settings that offer a parameter.
inline constexpr char kTolvaRetryCountKey[] = "node.tolva.params.retrycount.enable";
inline constexpr char kTolvaUpdateTimeoutKey[] = "node.tolva.params.updatefwtimeout.enable";
inline constexpr char kTolvaTimeoutKey[] = "node.tolva.params.timeout.enable";
inline constexpr char kTolvaFcMapKey[] = "node.tolva.params.fcmap.enable";

// What an FC-MAP of zeros stands for.
inline constexpr PortId kDefaultFcMap = {0x0E, 0xFF, 0x00};

// The working form of the priority pause mask: a flag for each priority.
using PriorityFlags = std::array<bool, 8>;
extern PriorityFlags iUserMask;
uint8_t getBitMask();
// Returns the low byte, which it spreads over the flags.
uint8_t setBitMask(uint32_t mask);
inline void CopyBitMask(const PriorityFlags& flags) { iUserMask = flags; }
// Sets the flags from a list such as "0,3,5". 0, or -1 with the flags unchanged.
int GetTolvaPauseBitMask(std::string_view text);
// "0[x] 1[ ] ..." for `mask`, which becomes the working form.
std::string PauseMaskText(uint32_t mask);

// 0; 8 when the card lacks the chip port; 1105. Any chip port but 1 is read as port 0.
int GetTolvaParams(const DeviceRecord& port, TolvaParams& params, int chip_port);
// Decodes the chip's reply. What a short one lacks is 0.
void UpdateTolvaLocalParams(ByteView reply, TolvaParams& params, int chip_port);
// What the chip holds after a configuration that failed and whose put-back did not hold.
inline constexpr char kTolvaOtherSettingsText[] =
    "The previous settings could not be written back: the FCoE engine holds other settings.";
// What the chip holds after such a put-back that could not be read back.
inline constexpr char kTolvaPutBackUnverifiedText[] =
    "The previous settings were written back, but could not be read back to verify them.";

// Writes the settings that User_TolvaParam_Entry names as `params` has them, and every other one as
// the chip holds it, and reads them back. 0, 8, 1105 when they cannot be read first (or the reply
// lacks one that is sent), 1106 when the chip refuses them or keeps others, or kWrittenNotVerified
// when they cannot be read back.
// After a write that the chip kept otherwise, or refused after changing some settings, the
// settings that were read first are written back, and `in_force`, when given, gets the sentence
// that says what the chip then holds.
int UpdateTolvaParams(const DeviceRecord& port, TolvaParams& params, int chip_port,
                      const char** in_force = nullptr);

// Lays User_TolvaParam_Entry over `params`. Reports a value that it cannot take: 1129 or 1130.
int UpdateUserTolvaParamsConfig(const DeviceRecord& port, TolvaParams& params);
// Whether that table asks for anything other than `params`.
bool IsTolvaConfigChanged(const TolvaParams& params);

// The command that applies that table, and reports the outcome.
int SetTolvaParameters(const DeviceRecord* port, int chip_port);

}  // namespace kavu
