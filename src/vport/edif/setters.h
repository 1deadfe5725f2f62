// The commands that change one member of auth-els.conf. Their results are those of EditEDifConfig.
#pragma once

#include <string>

#include "vport/edif/lookup.h"

namespace kavu {

// Runs the setter for each waiting request, and drops the requests.
int CmdLineModifyEDifCfg();

// The times of a rekey group, within their limits. One that is missing is added.
int CmdLineEDifConfigSetReauthTime(const std::string& group, int seconds);
int CmdLineEDifConfigSetRekeyTime(const std::string& group, int seconds);
int CmdLineEDifConfigSetReauthRekeyJitterTime(const std::string& group, int seconds);
// The member has to be there as an active number.
int CmdLineEDifConfigSetKeySize(const std::string& group, int bits);
// Any other number of a rekey group; a line must at least mention it. A negative one is ignored.
int CmdLineEDifConfigSetKeyValue(const std::string& group, const std::string& key, int value);

// Any active member that is there.
int ModifyEDifCfgString(const std::string& group, EDifKind kind, const std::string& key,
                        const std::string& text);
// Of the first rekey group.
int CmdLineEDifConfigSetIKEAuthDirectChildKey(const std::string& text);
// The ESP or the IKE proposal, as `key` says.
int CmdLineEDifConfigSetGMacEncryption(const std::string& section, const std::string& key,
                                       const std::string& proposal);
// Creates the shared-secret section when there is none.
int CmdLineEDifConfigSetSharedSecretKey(const std::string& secret);

// The secret of the first shared-secret group, which is added if only the group is there.
EDifPosition FindOrInsertSecret(EDifConfigList& list);

}  // namespace kavu
