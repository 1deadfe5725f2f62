// The option groups of -qos. Each parser appends a request, or refuses the line.
#pragma once

#include "cli/words.h"

namespace kavu {

inline constexpr char kInvalidVportText[] = "Invalid virtual port WWPN!";
inline constexpr char kInvalidFabricText[] = "Invalid Virtual Fabric number!";

// "--vp <wwpn>" at word `start`, and the settings up to the next "--vp".
int ParsevPortQoSParameters(const Words& words, size_t start);

// "--vf <fabric> --pri <priority>" at word `start`.
inline constexpr size_t kFabricQoSWords = 4;
int ParseVSANQoSParameters(const Words& words, size_t start);

}  // namespace kavu
