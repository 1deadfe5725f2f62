// The name and version under which the library presents itself.
#pragma once

namespace kavu {

inline constexpr char kAppName[] = "Ambrolux KAVU";
inline constexpr int kAppMajor = 2;
inline constexpr int kAppMinor = 7;
inline constexpr int kAppSubVersion = 0;
inline constexpr int kAppBuild = 6;
inline constexpr char kAppBuildSuffix[] = "";

}  // namespace kavu
