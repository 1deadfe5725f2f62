#include "frame/system_user.h"

#include <crypt.h>
#include <grp.h>
#include <shadow.h>

#include "frame/log.h"
#include "frame/scope_guard.h"
#include "frame/settings.h"

namespace kavu {
namespace {

constexpr size_t kSaltLength = 2;

// An empty or locked field is too short to be a salt. It is hashed against all the same, and
// cannot match.
bool IsPasswordOf(const std::string& stored, const std::string& password) {
  const std::string salt =
      stored.size() >= kSaltLength ? stored : GetTextSetting("node.app.login.fallback.salt", "Kv");
  const char* const hash = crypt(password.c_str(), salt.c_str());
  // crypt reports an unusable salt with a text that starts with an asterisk.
  return hash != nullptr && *hash != '*' && stored == hash;
}

bool IsListedIn(const char* group_name, const std::string& user) {
  const group* const entry = getgrnam(group_name);
  if (entry == nullptr) {
    CoreLogMessage(kLogError, "ERROR - %s group  does not exist", group_name);
    return false;
  }
  for (char* const* member = entry->gr_mem; *member != nullptr; ++member) {
    if (user == *member) return true;
  }
  CoreLogMessage(kLogError, "ERROR - User is not of the %s group", group_name);
  return false;
}

int Refuse(const char* reason) {
  CoreLogMessage(kLogError, "%s", reason);
  return -1;
}

}  // namespace

int OSSValidateSystemUser(const std::string& user, const std::string& password) {
  setspent();
  const ScopeGuard close(endspent);
  const spwd* const account = getspnam(user.c_str());
  if (account == nullptr) return Refuse("Invalid User Login");
  if (!IsPasswordOf(account->sp_pwdp ? account->sp_pwdp : "", password))
    return Refuse("Invalid User Password");
  if (user == "root" || IsListedIn("adm", user) || IsListedIn("root", user)) return 0;
  return Refuse("Invalid User not in adm or root groups");
}

}  // namespace kavu
