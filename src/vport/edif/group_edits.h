// The commands that add and delete whole groups. Their results are those of EditEDifConfig.
#pragma once

#include <string>

#include "vport/edif/edit_frame.h"

namespace kavu {

// The new group gets the lowest free number. kEDifRefused when another has this WWPN.
int AddEDifCfgRemotePort(const std::string& wwpn);
// The group must hold this WWPN.
int DeleteEDifCfgRemotePort(const std::string& group, const std::string& wwpn);
// Only for a file that has no shared-secret group yet.
int AddEDifCfgSharedSecretGroup(const std::string& secret);
// The change that it makes, for a list that is already read.
EDifRefusal InsertSecretSection(EDifConfigList& list, const std::string& secret);

// Run those commands for each waiting request, and drop the requests.
int CmdLineAddEDifRemoteGroup();
int CmdLineDeleteEDifRemoteGroup();
int CmdLineAddEDifSharedSecretGroup();

}  // namespace kavu
