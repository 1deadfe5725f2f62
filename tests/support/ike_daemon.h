// How the IKE daemon reads auth-els.conf, taken from the settings parser of the library that the
// daemon itself links: the judge of what the file means, so that the library's reader cannot
// agree with itself by mistake.
#pragma once

#include <optional>
#include <string>

namespace kavu::test {

// Whether the daemon's settings library is on this machine.
bool HaveIkeDaemonParser();
// Whether the daemon reads the file at `path` whole, as it refuses one with any syntax error.
bool DaemonReadsWhole(const std::string& path);
// The value that the daemon holds for a dotted key, as "auth-els.algorithm_config.esp_proposal";
// nothing for a key that it does not hold or a file that it does not read whole.
std::optional<std::string> DaemonValue(const std::string& path, const std::string& key);

}  // namespace kavu::test
