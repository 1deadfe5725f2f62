// The host's OS type and version as they were at the last discovery; empty before the first.
#pragma once

#include <string>
#include <string_view>

namespace kavu {

// Set at the end of start-up.
extern bool g_bIsIA64Host;

// Takes both from the OS layer.
void getHostSystemType();
// Whether the OS type contains `text`.
bool isHostSystemType(std::string_view text);
const std::string& OSSGetHostType();
const std::string& OSSGetHostVersion();

}  // namespace kavu
