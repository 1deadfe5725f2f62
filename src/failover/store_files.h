// The files that the driver's option store is made of. A store update replaces these and no other.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavu {

inline constexpr const char* kSupportedModules[] = {"mxa2200", "mxa2300", "mxa2xxx"};

struct StoreFile {
  std::string path;
  size_t limit = 0;        // the most bytes that its reader takes
  bool same_size = false;  // replaced only by an image of its own size
};

// Every file of the store on this system, backups included, each once.
std::vector<StoreFile> StoreFiles();
// Whether the store may be read and changed: another user could change no file of it, nor a folder
// above one, nor a link on the way. The first file that fails is named on standard error with the
// cause, once, and its reader and writer then fail, having read nothing of the store.
bool IsStoreTrusted();
// The limit of a file of the store, named exactly as StoreFiles names it; nothing for another path.
std::optional<size_t> StoreFileLimit(std::string_view path);

}  // namespace kavu
