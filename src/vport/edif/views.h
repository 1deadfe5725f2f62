// The answers to list requests. They give 0 when something was shown, kEDifNothingFound when
// nothing was, and kEDifUnreadable. But for the whole configuration, they are text in XML mode too.
#pragma once

#include <string>

#include "vport/edif/kinds.h"

namespace kavu {

// Shows the section that each request names, and drops the requests.
int DisplayEConfigAllRemoteGroups();
// Runs the view of each request's group, and drops the requests. kEDifRefused when none has a view.
int CmdLineDisplayEDifRemoteGroup();

// The views of one group. Each shows the members that the key of the first request selects.
int DisplayEDifConfigAuthElsLoadOption(const std::string& group, EDifKind kind);
int DisplayEDifConfigRemotePortOption(const std::string& group, EDifKind kind);
int DisplayEDifConfigRekeyOption(const std::string& group, EDifKind kind);
int DisplayEDifConfigAlgorithmGroup(const std::string& group, EDifKind kind);
// kEDifRefused when the group has no secret.
int DisplayEDifConfigSharedSecretKeyOption(const std::string& group, EDifKind kind);

}  // namespace kavu
