#include "frame/paths.h"

#include "frame/console.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/menu_options.h"
#include "frame/properties.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "frame/trusted_path.h"

namespace kavu {
namespace {

constexpr char kPreferenceFileName[] = "vospi.properties";
constexpr char kInstallationDirKey[] = "node.app.installation.local.directory";
constexpr int kAdapterListNotFound = 270;

struct PathTable {
  std::string installation_dir;
  std::string current_dir;
  std::string preferences;
  std::string menu_options;
  std::string exit_codes;
  std::string flash_control;
  std::string global_aliases;
  std::string local_aliases;
  // The installation directory, the default one too, could be changed by others: nothing is read
  // from it, and no file name is derived from it.
  bool refused = false;
  std::string refusal;  // the line that refused the last directory checked, without "Error: "
};
PathTable paths;

struct DerivedPath {
  std::string PathTable::*path;
  const char* trace_name;
  const char* file_name;
  const char* directory = nullptr;  // the installation directory
};

constexpr DerivedPath kDerivedPaths[] = {
    {&PathTable::preferences, "g_DRELConfigFileName", kPreferenceFileName},
    {&PathTable::menu_options, "g_MenuConfigFileName", "menu.properties"},
    {&PathTable::exit_codes, "g_DRELExitCodesFileName", "fcdrel-exitcodes.txt"},
    {&PathTable::flash_control, "g_FlashVersionCfgFileName", "flashcfg.properties"},
    {&PathTable::global_aliases, "g_DRELGlobalAliasFileName", "agent.properties", "/etc"},
    {&PathTable::local_aliases, "g_DRELAliasFileName", "agent.properties"},
};

std::string Join(std::string_view directory, std::string_view name) {
  return Cut(std::string(directory) + "/" + std::string(name), kMaxPathLength);
}

void DerivePaths() {
  if (paths.refused) return;
  for (const DerivedPath& row : kDerivedPaths) {
    paths.*row.path = Join(row.directory ? row.directory : paths.installation_dir, row.file_name);
    Trace("SetDRELPath: %s=%s", row.trace_name, (paths.*row.path).c_str());
  }
}

bool HasAdapterList(std::string_view directory) {
  return isFileExists(Join(directory, kAdapterListFileName));
}

// The name to read the installation directory through, or nothing when another user could change
// it, which is then said. Root reads its settings, lists and definitions there, so anybody who
// could change the folder, a folder above it or a file in it could choose them.
std::optional<std::string> TrustedInstallation(const std::string& directory) {
  // An empty name puts the files at the top of the tree.
  const std::string named = directory.empty() ? "/" : directory;
  Trust trust = TrustPlace(Place::kInstallation, named);
  // A longer name would be cut, and lead elsewhere.
  if (trust.path && trust.path->size() > kMaxPathLength) {
    trust.untrusted = Untrusted{named, "leads to too long a name"};
  }
  if (!trust.refused()) return trust.path.value_or(named);
  Trace("CheckApplicationPath: %s", UntrustedText(*trust.untrusted).c_str());
  paths.refusal = RefusalText(Place::kInstallation, named, *trust.untrusted);
  DrelPrint(kLogError, "%s\n", paths.refusal.c_str());
  return std::nullopt;
}

// The default directory, once it has been checked as any other.
int UseDefaultDirectory() {
  SetApplicationPath();
  paths.refused = !TrustedInstallation(kDefaultInstallationDir);
  return kAdapterListNotFound;
}

// Root reads its settings from the installation directory, so a folder that anybody may have
// furnished, the working folder among them, never becomes it.
std::string FindInstallationDirectory() {
  paths.preferences = Join(kDefaultInstallationDir, kPreferenceFileName);
  Trace("GetAppInstallationDirectory: Default Config File=%s", paths.preferences.c_str());
  paths.refused = !TrustedInstallation(kDefaultInstallationDir);
  if (paths.refused) return kDefaultInstallationDir;
  if (const PropertyFile file = DRELOpenPreferenceFile(paths.preferences)) {
    const std::string recorded = DRELPrefGetProperty(file, kInstallationDirKey).value_or("");
    if (recorded.empty()) return kDefaultInstallationDir;
    // The recorded one is held to the rule as well, and read by the name that was checked.
    return TrustedInstallation(recorded).value_or(kDefaultInstallationDir);
  }
  return kDefaultInstallationDir;
}

}  // namespace

int SetAppPath(std::optional<std::string_view> path) {
  // Copied first: the caller may have it from this very table.
  const std::string directory(path.value_or(""));
  InitPath();
  DRELSetInstallationDir(directory);
  const int status = CheckApplicationPath();
  Trace("SetAppPath: CheckApplicationPath returns %d", status);
  DerivePaths();
  if (!paths.refused && BuildAndParseMenuConfigFile(paths.menu_options) == -1) {
    DRELLogMessage(kLogError, "Cannot open/read file (%s)!", paths.menu_options.c_str());
  }
  if (const auto working = WorkingDirectory()) DRELSetCurrentDir(*working);
  Trace("SetDRELPath: Current Dir=%s", paths.current_dir.c_str());
  return status;
}

void SetDRELPath() {
  InitPath();
  UseDefaultDirectory();
  DerivePaths();
  if (!paths.refused) BuildAndParseMenuConfigFile(paths.menu_options);
}

const std::string& DRELGetInstallationDir() { return paths.installation_dir; }
const std::string& DRELGetCurrentDir() { return paths.current_dir; }
const std::string& DRELGetConfigFileName() { return paths.preferences; }
const std::string& GetMenuConfigFileName() { return paths.menu_options; }
const std::string& DRELGetAliasFileName() { return paths.local_aliases; }
const std::string& DRELGetGlobalAliasFileName() { return paths.global_aliases; }
const std::string& DRELGetExitCodesFileName() { return paths.exit_codes; }
const std::string& DRELGetFlashConfigFileName() { return paths.flash_control; }

std::string InstallationFile(std::string_view name) {
  return paths.refused ? std::string() : Join(paths.installation_dir, name);
}

bool IsInstallationRefused() { return paths.refused; }

std::optional<std::string> InstallationRefusal() {
  return paths.refused ? std::optional(paths.refusal) : std::nullopt;
}

void InitPath() { paths = {}; }

void DRELSetInstallationDir(std::string_view directory) {
  paths.installation_dir = Cut(directory, kMaxPathLength);
}

void DRELSetCurrentDir(std::string_view directory) {
  paths.current_dir = Cut(directory, kMaxPathLength);
}

void DRELSetReferenceFile() {
  paths.preferences = Cut(paths.installation_dir + kPreferenceFileName, kMaxPathLength);
}

std::string SetApplicationPath() {
  DRELSetInstallationDir(kDefaultInstallationDir);
  return paths.installation_dir;
}

int CheckApplicationPath() {
  const std::string given = paths.installation_dir;
  const std::optional<std::string> trusted = TrustedInstallation(given);
  if (!trusted && given == kDefaultInstallationDir) {
    paths.refused = true;
    return kAdapterListNotFound;
  }
  if (!trusted) return UseDefaultDirectory();
  // Read through the name that was checked, whatever the host does with its working folder later.
  DRELSetInstallationDir(*trusted);
  if (HasAdapterList(*trusted)) return 0;
  // Anybody may put a list into /tmp: it proves nothing of the directory.

  const auto working = WorkingDirectory();
  if (working && working->size() <= kMaxPathLength) {
    Trace("CheckApplicationPath: Trying %s directory", working->c_str());
    // The working folder stands in only when it is the default directory.
    if (*working == kDefaultInstallationDir) {
      UseDefaultDirectory();
      if (!paths.refused && HasAdapterList(*working)) return 0;
    }
  }
  DRELLogMessage(kLogError, "Unable to open file '%s' for reading!",
                 Join(given, kAdapterListFileName).c_str());
  return paths.installation_dir == kDefaultInstallationDir ? kAdapterListNotFound
                                                           : UseDefaultDirectory();
}

std::string GetAppInstallationDirectory() {
  DRELSetInstallationDir(FindInstallationDirectory());
  Trace("GetAppInstallationDirectory: Installation Directory=%s", paths.installation_dir.c_str());
  return paths.installation_dir;
}

int SetAppPathInPropertyFile(std::string_view path) {
  return SetTextSetting(kInstallationDirKey, path);
}

}  // namespace kavu
