#include "frame/installer.h"

#include <cstdio>
#include <vector>

#include "frame/clock.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/process.h"
#include "frame/text.h"
#include "frame/trusted_path.h"
#include "frame/wait_condition.h"

namespace kavu {
namespace {

constexpr size_t kMaxVersionLength = 255;

using Names = std::vector<std::string>;

bool HasSuffix(std::string_view archive, std::string_view suffix) {
  return archive.size() > suffix.size() && archive.ends_with(suffix);
}

std::string BeforeFirstDot(std::string_view name) { return Cut(name, name.find('.')); }

bool HasAll(std::string_view name, std::initializer_list<std::string_view> words) {
  for (const std::string_view word : words) {
    if (!Contains(name, word)) return false;
  }
  return true;
}

bool IsStandardInstaller(std::string_view name) {
  return HasAll(name, {"mxafc", "linux", "install"}) && !Contains(name, "tgz");
}

bool IsInboxInstaller(std::string_view name) {
  return HasAll(name, {"Corvane", "Inbox", "Driver", "Installer"}) && !Contains(name, "tgz");
}

bool IsAnyInstaller(std::string_view name) {
  return IsStandardInstaller(name) || IsInboxInstaller(name);
}

bool IsJxEntry(std::string_view name) { return HasAll(name, {"mxa", "jx"}); }

std::nullopt_t RefuseExtension(const char* caller, const char* expected) {
  CoreLogMessage(
      kLogError,
      "%s: Driver file extension is INVALID (should be %s file); driver version retrieval failed!",
      caller, expected);
  return std::nullopt;
}

std::nullopt_t Abort(const char* caller, const char* reason) {
  CoreLogMessage(kLogError, "%s: %s; driver version retrieval aborted!", caller, reason);
  return std::nullopt;
}

std::nullopt_t ReportNoInstaller(const char* caller) {
  CoreLogMessage(kLogWarning, "%s: Could not detect the driver installer directory!", caller);
  return std::nullopt;
}

// The folder that an archive was unpacked in, by the name that was checked, and what it lists.
struct Unpacked {
  std::string directory;  // ends with '/'
  Names names;
};

// Unpacks the archive and lists `subdirectory` of the place where it lies. Root runs what the
// archive holds, so the folder, every folder above it and everything in it must be such as only
// root or this user may change.
std::optional<Unpacked> Unpack(const char* caller, const std::string& base,
                               const std::string& archive, const std::string& subdirectory = "") {
  const std::string folder = base + "/driver";
  const Trust trust = TrustPlace(Place::kDriverInstaller, folder);
  if (trust.untrusted) {
    CoreLogMessage(kLogError, "%s: %s", caller,
                   RefusalText(Place::kDriverInstaller, folder, *trust.untrusted).c_str());
    return std::nullopt;
  }
  const std::string directory = trust.path.value_or(folder) + "/";
  // Without --force-local a colon in the path would name another host.
  if (RunProgram(Program::kTar, {"--force-local", "-xzf", directory + archive, "-C", directory}) !=
      0) {
    return Abort(caller, "system command for unzipping failed");
  }
  auto names = ListDirectory(directory + subdirectory);
  if (!names) {
    std::perror("opendir");
    return std::nullopt;
  }
  return Unpacked{directory, std::move(*names)};
}

// Prints each name that it examines.
std::optional<std::string> FindEntry(const Names& names, bool (*matches)(std::string_view)) {
  for (const std::string& name : names) {
    std::puts(name.c_str());
    if (matches(name)) return name;
  }
  return std::nullopt;
}

// "mxafc-linux-8.02.14-1-install" holds version 8.02.14-1.
std::string StandardVersion(std::string_view installer) {
  const Names fields = Split(installer, "-");
  if (fields.size() < 3) return {};
  return fields.size() > 3 ? fields[2] + "-" + fields[3] : fields[2];
}

std::optional<std::string> InboxVersion(const char* caller, const std::string& directory) {
  // The installer's own script, by its absolute path (the checked folder's): PATH plays no part.
  if (!RunCheckedProgram(directory + "/cvinstall", {"-gr"}, {.directory = directory})) {
    return Abort(caller, "system command for executing finddriverversion script failed");
  }
  const auto report = ReadTextFile(directory + "/driver_version");
  if (!report) return Abort(caller, "failed to open driver_version (generated file)");
  for (const std::string& line : Split(*report, "\n")) {
    if (!Contains(line, "FC")) continue;
    if (!Contains(line, ":")) break;
    return line.substr(line.find(':') + 1, kMaxVersionLength);
  }
  CoreLogMessage(kLogError, "%s: Could not find inbox driver version!", caller);
  return std::nullopt;
}

bool FitsRunningKernel(std::string_view version) {
  const std::string release = ReadHostFacts().os_version;
  return (version.starts_with('7') && Contains(release, "2.6")) ||
         (version.starts_with('8') && Contains(release, "2.4"));
}

}  // namespace

std::optional<std::string> OSSGetDriverVersion(const std::string& base,
                                               const std::string& archive) {
  CoreTrace("OSSGetDriverVersion: tgzName name passed in: %s", archive.c_str());
  if (!HasSuffix(archive, ".tgz")) return RefuseExtension(__func__, "a .tgz");
  const auto unpacked = Unpack(__func__, base, archive);
  if (!unpacked) return std::nullopt;

  const std::string version =
      StandardVersion(FindEntry(unpacked->names, IsStandardInstaller).value_or(""));
  if (!version.empty()) {
    CoreTrace("OSSGetDriverVersion: driverVersion: %s", version.c_str());
    return version;
  }
  CoreTrace(
      "OSSGetDriverVersion: Could not find standard driver version, trying to extract inbox driver "
      "version");
  const auto inbox = FindEntry(unpacked->names, IsInboxInstaller);
  if (!inbox) return ReportNoInstaller(__func__);
  return InboxVersion(__func__, unpacked->directory + *inbox);
}

std::optional<std::string> OSSGetDriverVersionJX(const std::string& base,
                                                 const std::string& archive) {
  if (!HasSuffix(archive, ".tar.gz")) return RefuseExtension(__func__, "a .tar.gz");
  const std::string installer = BeforeFirstDot(archive);
  if (installer.empty()) return ReportNoInstaller(__func__);
  const auto unpacked = Unpack(__func__, base, archive, installer);
  if (!unpacked) return std::nullopt;

  std::optional<std::string> chosen;
  for (const std::string& name : unpacked->names) {
    const Names fields = Split(name, "-");
    if (!IsJxEntry(name) || fields.size() < 3) continue;
    const std::string version = fields[1] + "-" + BeforeFirstDot(fields[2]);
    if (FitsRunningKernel(version)) return version;
    if (!chosen) chosen = version;
  }
  if (!chosen) return ReportNoInstaller(__func__);
  return chosen;
}

std::optional<std::string> OSSGetDriverDirName(const std::string& base,
                                               const std::string& archive) {
  const bool jx = HasSuffix(archive, "tar.gz");
  if (!jx && !HasSuffix(archive, ".tgz")) return RefuseExtension(__func__, "a .tgz or a .tar.gz");
  const auto unpacked = Unpack(__func__, base, archive);
  if (!unpacked) return std::nullopt;
  const auto entry = FindEntry(unpacked->names, jx ? IsJxEntry : IsAnyInstaller);
  if (!entry) return "";
  const std::string directory = jx ? BeforeFirstDot(*entry) : *entry;
  CoreTrace("OSSGetDriverDirName: install directory name (%s) found.", directory.c_str());
  return directory;
}

void OSSUpdateAgent(ByteView request) {
  constexpr size_t kCommandOffset = 4;
  constexpr size_t kMaxCommandLength = 511;
  constexpr unsigned kSecondsBeforeWaking = 2;
  constexpr unsigned kSecondsBeforeRunning = 5;

  CoreTrace("OSSUpdateAgent: Copying command...");
  const std::string command = request.Text(kCommandOffset, kMaxCommandLength);
  OSSSleep(kSecondsBeforeWaking);
  g_scriptWaitCondition.WakeAll();
  OSSSleep(kSecondsBeforeRunning);
  CoreTrace("OSSUpdateAgent: Executing the command: %s", command.c_str());
  // The request is outside input: it may name a program of the table, and nothing else.
  std::vector<std::string> words = Split(command, " \t\n");
  const ProgramPlace* const place = words.empty() ? nullptr : FindProgram(words.front());
  if (place == nullptr) {
    CoreTrace("OSSUpdateAgent: Refused to run a program of no known place.");
    return;
  }
  words.erase(words.begin());
  RunProgram(place->program, words);
}

}  // namespace kavu
