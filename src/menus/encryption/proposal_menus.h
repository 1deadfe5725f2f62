// The menus that compose the ESP and the IKE proposal.
#pragma once

namespace kavu {

// Each starts from the file's proposal, and runs until a new one is in force or the user leaves.
int EDifConfigEspProposalMenu();
int EDifConfigIKEProposalMenu();

}  // namespace kavu
