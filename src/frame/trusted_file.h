// The files that root reads, rewrites or runs without being told of them, one row of the places
// that the library finds by itself each (trusted_path.h): the agent's settings in /etc, the
// driver's files, the programs that it runs.
#pragma once

#include <optional>
#include <string>

#include "frame/trusted_path.h"

namespace kavu {

struct FileTrust {
  std::optional<Untrusted> untrusted;
  // What to take it through when it is trusted: the name without links that was checked, or the
  // path as given when nothing is there, for a writer to make.
  std::string name;
};
// Looks, and says nothing. Something else than a regular file in its place is no matter of trust:
// only the folder that holds it is looked at, and its reader or writer refuses it as it would.
FileTrust CheckFileTrust(Place place, const std::string& path);

// The name to take such a file through, or the place's refusal when another user could change it,
// which is said on standard error once for each file.
struct TrustedName {
  std::optional<std::string> name;
  std::optional<std::string> refusal;
};
TrustedName TrustFile(Place place, const std::string& path);
// Its name alone.
std::optional<std::string> TrustedFileName(Place place, const std::string& path);

}  // namespace kavu
