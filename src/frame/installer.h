// Driver installer packages, which are gzip archives in <base>/driver, and the agent's own update.
#pragma once

#include <optional>
#include <string>

#include "frame/bytes.h"

namespace kavu {

// Each unpacks the archive beside itself, and gives nothing after logging why it failed.
// The version in a standard or inbox installer (.tgz).
std::optional<std::string> OSSGetDriverVersion(const std::string& base, const std::string& archive);
// The version in a JX package (.tar.gz).
std::optional<std::string> OSSGetDriverVersionJX(const std::string& base,
                                                 const std::string& archive);
// The installer directory of either kind of archive; empty when it holds none.
std::optional<std::string> OSSGetDriverDirName(const std::string& base, const std::string& archive);

// The work of the update thread: lets the waiting script go, then runs the request's command.
void OSSUpdateAgent(ByteView request);

}  // namespace kavu
