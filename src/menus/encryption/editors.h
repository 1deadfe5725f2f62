// The dialogues that change one member of the encryption configuration. Each gives 0,
// kEDifNothingFound for a missing member, the reader's failure, or VUMO_QUIT at the end of input.
#pragma once

namespace kavu {

// Of the top-level group. The VMware option is only shown.
int EDifConfigLoadAuthElsGroupMenu();
int EDifConfigVMwareAuthElsGroupMenu();

// Of the first rekey group. A time that is missing is added.
int EDifConfigReauthTimeRekeyGroupMenu();
int EDifConfigRekeyTimeRekeyGroupMenu();
int EDifConfigReauthRekeyJitterRekeyGroupMenu();
int EDifConfigIkeAuthDirectChildRekeyGroupMenu();
// No item leads to this one.
int EDifConfigKeySizeRekeyGroupMenu();

// When the group has to be created, the result is that of AddEDifCfgSharedSecretGroup.
int EDifConfigSharedSecretGroupMenu();

}  // namespace kavu
