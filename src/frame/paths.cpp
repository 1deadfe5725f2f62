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
  for (const DerivedPath& row : kDerivedPaths) {
    paths.*row.path = Join(row.directory ? row.directory : paths.installation_dir, row.file_name);
    Trace("SetDRELPath: %s=%s", row.trace_name, (paths.*row.path).c_str());
  }
}

bool HasAdapterList(std::string_view directory) {
  return isFileExists(Join(directory, kAdapterListFileName));
}

// Root reads its settings from the installation directory, so a folder that anybody may have
// furnished, the working folder among them, never becomes it.
std::string FindInstallationDirectory() {
  paths.preferences = Join(kDefaultInstallationDir, kPreferenceFileName);
  Trace("GetAppInstallationDirectory: Default Config File=%s", paths.preferences.c_str());
  if (const PropertyFile file = DRELOpenPreferenceFile(paths.preferences)) {
    const std::string recorded = DRELPrefGetProperty(file, kInstallationDirKey).value_or("");
    if (!recorded.empty()) return recorded;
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
  if (BuildAndParseMenuConfigFile(paths.menu_options) == -1) {
    DRELLogMessage(kLogError, "Cannot open/read file (%s)!", paths.menu_options.c_str());
  }
  if (const auto working = WorkingDirectory()) DRELSetCurrentDir(*working);
  Trace("SetDRELPath: Current Dir=%s", paths.current_dir.c_str());
  return status;
}

void SetDRELPath() {
  InitPath();
  SetApplicationPath();
  DerivePaths();
  BuildAndParseMenuConfigFile(paths.menu_options);
}

const std::string& DRELGetInstallationDir() { return paths.installation_dir; }
const std::string& DRELGetCurrentDir() { return paths.current_dir; }
const std::string& DRELGetConfigFileName() { return paths.preferences; }
const std::string& GetMenuConfigFileName() { return paths.menu_options; }
const std::string& DRELGetAliasFileName() { return paths.local_aliases; }
const std::string& DRELGetGlobalAliasFileName() { return paths.global_aliases; }
const std::string& DRELGetExitCodesFileName() { return paths.exit_codes; }
const std::string& DRELGetFlashConfigFileName() { return paths.flash_control; }

std::string InstallationFile(std::string_view name) { return Join(paths.installation_dir, name); }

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
  // Root reads its settings, lists and definitions there, so anybody who could change the folder,
  // a folder above it or a file in it could choose them.
  if (given != kDefaultInstallationDir) {
    // An empty name puts the files at the top of the tree.
    if (const auto untrusted = FindUntrustedInFolder(given.empty() ? "/" : given)) {
      Trace("CheckApplicationPath: %s: %s", untrusted->path.c_str(), untrusted->reason.c_str());
      DrelPrint(kLogError,
                "The installation directory %s may be changed by others and is not used!\n",
                untrusted->path.c_str());
      SetApplicationPath();
      return kAdapterListNotFound;
    }
  }
  if (HasAdapterList(given)) return 0;
  // Anybody may put a list into /tmp: it proves nothing of the directory.

  const auto working = WorkingDirectory();
  if (working && working->size() <= kMaxPathLength) {
    Trace("CheckApplicationPath: Trying %s directory", working->c_str());
    // The working folder stands in only when it is the default directory.
    if (*working == kDefaultInstallationDir && HasAdapterList(*working)) {
      DRELSetInstallationDir(*working);
      return 0;
    }
  }
  DRELLogMessage(kLogError, "Unable to open file '%s' for reading!",
                 Join(given, kAdapterListFileName).c_str());
  SetApplicationPath();
  return kAdapterListNotFound;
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
