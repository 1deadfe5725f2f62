// Whether root may take what it reads from a path: only root or this user may change it, nor
// rename or remove anything on the way to it.
#pragma once

#include <optional>
#include <string>

namespace kavu {

// The first thing on the way that another user could change, and why.
struct Untrusted {
  std::string path;
  std::string reason;
};

// Nothing when the folder, every folder above it, every link that leads there and everything in
// it, folders and files, may be changed only by root or this user; a missing folder holds nothing.
std::optional<Untrusted> FindUntrustedInFolder(const std::string& folder);

}  // namespace kavu
