#include "adapter/alias.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/files.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/properties.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/device_list.h"

namespace kavu {
namespace {

constexpr int kNoAliasFile = 1;

// The copy takes the mode and owner of the file of record, which may hold the agent's password.
bool CopyWithAttributes(const std::string& source, const std::string& copy) {
  const FileContent content = ReadWholeFile(source);
  struct stat original {};
  if (!content || stat(source.c_str(), &original) != 0) return false;
  if (ReplaceFileLike(copy, content.bytes.view(), original) != FileError::kNone) return false;
  const timespec times[] = {original.st_atim, original.st_mtim};
  return utimensat(AT_FDCWD, copy.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The file of record as this run found it, to be put back.
struct PreviousFile {
  bool existed = false;
  std::optional<Buffer> bytes;  // empty when it existed but could not be read
  struct stat attributes {};
};

PreviousFile KeepPrevious(const std::string& path) {
  PreviousFile previous;
  previous.existed = lstat(path.c_str(), &previous.attributes) == 0;
  if (!previous.existed) return previous;
  FileContent content = ReadWholeFile(path);
  if (content) previous.bytes = std::move(content.bytes);
  return previous;
}

// A file that was not there before goes again.
bool PutBack(const std::string& path, const PreviousFile& previous) {
  if (!previous.existed) return unlink(path.c_str()) == 0;
  if (!previous.bytes) return false;
  return ReplaceFileLike(path, previous.bytes->view(), previous.attributes) == FileError::kNone;
}

}  // namespace

std::string AliasKey(const DeviceRecord& port, AliasKind kind) {
  if (kind == AliasKind::kPort) {
    const auto dashed = [](const Wwn& name) { return HexText(name, "-", HexCase::kUpper); };
    return "adapter.wwnn." + dashed(port.wwnn()) + ".wwpn." + dashed(port.wwpn()) + ".name";
  }
  return "host." + Cut(PrintableDeviceText(GetAdapterSerialNo(port)), kMaxSerialNumberLength) +
         ".hba.alias";
}

int GetAdapterAlias(const DeviceRecord& port, std::string& alias, AliasKind kind) {
  const std::string& global = DRELGetGlobalAliasFileName();
  const std::string& path = isFileExists(global) ? global : DRELGetAliasFileName();
  Trace("GetAdapterAlias: Use preference file (%s)", path.c_str());
  const PropertyFile file = DRELOpenPreferenceFile(path, PreferenceMode::kUpdate);
  if (!file) {
    Trace("Unable to open preference file (%s).\n", DRELGetAliasFileName().c_str());
    return kNoAliasFile;
  }

  const std::string key = AliasKey(port, kind);
  Trace("GetAdapterAlias: Alias key = %s)", key.c_str());
  const std::optional<std::string> stored = PrefGetProperty(file, key);
  if (!stored) return 0;
  const int length = static_cast<int>(stored->size());
  Trace("GetAdapterAlias: Alias len = %d", length);
  if (stored->size() <= kMaxStoredAliasLength) alias = *stored;
  return length;
}

std::string AliasOf(const DeviceRecord& port, AliasKind kind) {
  std::string alias;
  GetAdapterAlias(port, alias, kind);
  return alias;
}

int SetAdapterAlias(const DeviceRecord& port, const std::string& alias, AliasKind kind) {
  const bool of_port = kind == AliasKind::kPort;
  Trace("SetAdapterAlias: enter with Alias Type=%ld.", long{of_port});
  const std::string key = AliasKey(port, kind);
  const std::string& global = DRELGetGlobalAliasFileName();
  Trace("SetAdapterAlias: Updating global alias file %s with prefKey=%s and value=%s",
        global.c_str(), key.c_str(), alias.c_str());
  // A line end would begin a setting of the user's choice.
  bool stored = alias.find_first_of("\r\n") == std::string::npos;
  // The file of record is what the reports read: until its copy is made too, the change may go
  // back.
  const PreviousFile previous = KeepPrevious(global);
  if (stored) {
    const int result = DRELPrefSetProperty(global, key, alias);
    Trace("SetAdapterAlias: DRELPrefSetProperty() returned %d", result);
    stored = result == 0;
  }
  if (!stored) {
    Trace("Failed to update HBA %s (HBA ID %d-%s)!", of_port ? "Port alias" : "Alias",
          port.instance, port.model().c_str());
    return of_port ? kPortAliasNotStored : kAdapterAliasNotStored;
  }

  Trace("HBA %s successfully updated (HBA ID %d-%s)", of_port ? "Port Alias" : "Alias",
        port.instance, port.model().c_str());
  const std::string& local = DRELGetAliasFileName();
  Trace("SetAdapterAlias: Updating local alias file %s with prefKey=%s and value=%s", local.c_str(),
        key.c_str(), alias.c_str());
  // The installation's copy is what GetAdapterAlias reads where the global file is missing.
  if (!CopyWithAttributes(global, local)) {
    Trace("SetAdapterAlias: Unable to copy %s to %s", global.c_str(), local.c_str());
    const bool put_back = PutBack(global, previous);
    Trace("SetAdapterAlias: %s", put_back ? "Previous alias put back" : "Unable to put back");
    return of_port ? kPortAliasNotStored : kAdapterAliasNotStored;
  }
  return 0;
}

}  // namespace kavu
