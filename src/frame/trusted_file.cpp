#include "frame/trusted_file.h"

#include <sys/stat.h>

#include <mutex>
#include <set>

#include "frame/console.h"
#include "frame/log.h"

namespace kavu {
namespace {

// The files already named as refused: a command looks at some of them many times.
struct ToldRefused {
  std::mutex mutex;
  std::set<std::string> paths;
};
ToldRefused told_refused;

bool FirstTelling(const std::string& path) {
  const std::lock_guard lock(told_refused.mutex);
  return told_refused.paths.insert(path).second;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FileTrust CheckFileTrust(Place place, const std::string& path) {
  struct stat status;
  const bool other = stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
  Trust trust = TrustPlace(place, other ? FolderOf(path) : path);
  if (trust.untrusted) return {.untrusted = std::move(trust.untrusted), .name = {}};
  return {.untrusted = {}, .name = !other && trust.path ? *trust.path : path};
}

TrustedName TrustFile(Place place, const std::string& path) {
  FileTrust trust = CheckFileTrust(place, path);
  if (!trust.untrusted) return {.name = std::move(trust.name), .refusal = {}};
  std::string refusal = RefusalText(place, path, *trust.untrusted);
  Trace("TrustFile: %s", refusal.c_str());
  // As a refused installation is said.
  if (FirstTelling(path)) DrelPrint(kLogError, "%s\n", refusal.c_str());
  return {.name = {}, .refusal = std::move(refusal)};
}

std::optional<std::string> TrustedFileName(Place place, const std::string& path) {
  return TrustFile(place, path).name;
}

}  // namespace kavu
