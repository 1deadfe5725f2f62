// The library's version, as the banner and the host are told it.
#pragma once

#include <cstdint>
#include <string>

#include "frame/app_identity.h"

namespace kavu {

inline constexpr char kAppLegalNotice[] = "Copyright (C) The Kavu authors.";
inline constexpr char kAppDescription[] = "Fibre Channel adapter management library";
inline constexpr char kAppBuildType[] = "Release";

// One byte each for major, minor, sub-version and build.
inline constexpr uint32_t kPackedAppVersion =
    kAppMajor << 24 | kAppMinor << 16 | kAppSubVersion << 8 | kAppBuild;

// "Dec 31 2026 23:59:59".
const char* AppBuildDate();
// "2.7.0.6" and the build date.
std::string GetAppVersion();
// The five lines of the banner.
void DisplayVersion();

}  // namespace kavu
