// Accepting or refusing the words of an encryption request.
#pragma once

#include <string>

#include "command/operation.h"
#include "vport/edif/words.h"

namespace kavu {

// No command word leads to these operations, so the dispatcher does not know them.
inline constexpr Operation kEDifListAll{210};
inline constexpr Operation kEDifListOne{211};
inline constexpr Operation kEDifSet{212};
inline constexpr Operation kEDifAddRemote{213};
inline constexpr Operation kEDifDeleteRemote{214};
inline constexpr Operation kEDifAddSecret{215};

// 0 with g_CmdOperation set, or a refusal with bParseErr set and any text for it in `message`.
// Checking a proposal selects its algorithms.
int ParseEConfigParameters(EDifWord action, EDifWord word, EDifWord value, std::string& message);
// The same with the section given apart; only its own options are accepted.
int ParseEConfigParametersEx(EDifWord action, EDifWord section, EDifWord option, EDifWord value,
                             std::string& message);

}  // namespace kavu
