// The installation directory and the files that are found through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavu {

// Paths are cut to this many characters.
inline constexpr size_t kMaxPathLength = 259;
inline constexpr char kDefaultInstallationDir[] = "/opt/Corvane_Corporation/AmbroluxCLI";
inline constexpr char kAdapterListFileName[] = "adapters.properties";

// The whole set-up, from the directory that the host names. CheckApplicationPath's result.
int SetAppPath(std::optional<std::string_view> path);
// The whole set-up, from the default installation directory.
void SetDRELPath();

// Each is empty before the set-up.
const std::string& DRELGetInstallationDir();
const std::string& DRELGetCurrentDir();
const std::string& DRELGetConfigFileName();       // vospi.properties
const std::string& GetMenuConfigFileName();       // menu.properties
const std::string& DRELGetAliasFileName();        // agent.properties of the installation
const std::string& DRELGetGlobalAliasFileName();  // /etc/agent.properties
const std::string& DRELGetExitCodesFileName();    // fcdrel-exitcodes.txt
const std::string& DRELGetFlashConfigFileName();  // flashcfg.properties
// The path of any other file of the installation; empty when it is refused.
std::string InstallationFile(std::string_view name);
// Whether the installation directory in use, the default one too, could be changed by others, so
// that nothing is read from it and the names above are empty.
bool IsInstallationRefused();
// Then the line that said so: "The installation directory <dir> is not used: <culprit> <cause>!".
std::optional<std::string> InstallationRefusal();

// Forgets every path.
void InitPath();
void DRELSetInstallationDir(std::string_view directory);
void DRELSetCurrentDir(std::string_view directory);
// Names the preference file for an installation directory that ends in a slash.
void DRELSetReferenceFile();
// Makes the default directory the installation directory, and returns it.
std::string SetApplicationPath();
// Confirms or replaces the installation directory by looking for the adapter list.
// 0, or 270 when the directory has none and the default one takes its place.
int CheckApplicationPath();
// Finds the installation directory through the default preference file, and returns it.
std::string GetAppInstallationDirectory();
// Records the installation directory in the preference file. 0 or -1.
int SetAppPathInPropertyFile(std::string_view path);

}  // namespace kavu
