// Where the encryption configuration is.
#pragma once

#include <string>

namespace kavu {

// The path of auth-els.conf in a directory.
std::string EDifConfigFileIn(const std::string& directory);
// Records the first directory that vospi.properties names and that has the file. 0 or -1.
int DRELSetEDiffConfigPath();

}  // namespace kavu
