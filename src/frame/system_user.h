// Who may administer this host.
#pragma once

#include <string>

namespace kavu {

// 0 when the account exists, the password is its own, and it is root or listed in the group adm
// or root. Else -1, with the reason logged.
int OSSValidateSystemUser(const std::string& user, const std::string& password);

}  // namespace kavu
