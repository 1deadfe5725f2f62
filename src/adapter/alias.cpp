#include "adapter/alias.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "command/unread_reads.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/properties.h"
#include "frame/store_lock.h"
#include "frame/text.h"
#include "frame/threads.h"
#include "frame/trusted_file.h"
#include "inventory/adapter_list.h"
#include "inventory/device_list.h"

namespace kavu {
namespace {

constexpr int kNoAliasFile = 1;
constexpr int kNotWritten = 3;

// A file of the pair as this run found it, to be put back.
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

// What the file of record has, or will have when it is new, for its copy.
struct stat RecordAttributes(const std::string& global) {
  struct stat attributes {};
  if (stat(global.c_str(), &attributes) == 0) return attributes;
  attributes.st_mode = S_IFREG | static_cast<mode_t>(NewFileMode::kPrivate);
  attributes.st_uid = geteuid();
  attributes.st_gid = getegid();
  return attributes;
}

}  // namespace

int ReplaceAliasFiles(std::string_view global_text, std::string_view local_text, bool copy) {
  const StoreLock lock(StoreWriter::kAlias, DRELGetGlobalAliasFileName().c_str());
  const auto trusted = lock.held()
                           ? TrustedFileName(Place::kAgentSettings, DRELGetGlobalAliasFileName())
                           : std::nullopt;
  if (!trusted) return kNotWritten;
  const std::string& global = *trusted;
  const std::string& local = DRELGetAliasFileName();
  // A termination signal waits for both; a kill between them leaves the file of record as it was.
  const SignalsHeld held;
  const PreviousFile previous = KeepPrevious(local);
  const FileError copied =
      copy ? ReplaceFileLike(local, ByteView::OfText(local_text), RecordAttributes(global))
           : ReplaceFoundFile(local, local_text, NewFileMode::kPrivate);
  if (copied != FileError::kNone) {
    Trace("ReplaceAliasFiles: Unable to write %s", local.c_str());
    return kNotWritten;
  }
  const int result = WritePreferenceText(global, global_text);
  if (result != 0) {
    const bool put_back = PutBack(local, previous);
    Trace("ReplaceAliasFiles: %s %s", put_back ? "Put back" : "Unable to put back", local.c_str());
    return result;
  }
  // The copy is whole already; its times only follow.
  struct stat written {};
  if (!copy || stat(global.c_str(), &written) != 0) return 0;
  const timespec times[] = {written.st_atim, written.st_mtim};
  if (utimensat(AT_FDCWD, local.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    Trace("ReplaceAliasFiles: Unable to give %s the times of %s", local.c_str(), global.c_str());
  }
  return 0;
}

std::string AliasKey(const DeviceRecord& port, AliasKind kind) {
  if (kind == AliasKind::kPort) {
    const auto dashed = [](const Wwn& name) { return HexText(name, "-", HexCase::kUpper); };
    return "adapter.wwnn." + dashed(port.wwnn()) + ".wwpn." + dashed(port.wwpn()) + ".name";
  }
  return "host." + Cut(PrintableDeviceText(GetAdapterSerialNo(port)), kMaxSerialNumberLength) +
         ".hba.alias";
}

int GetAdapterAlias(const DeviceRecord& port, std::string& alias, AliasKind kind) {
  // One that another user could change is not read, nor is the copy in its place.
  const auto global = TrustedFileName(Place::kAgentSettings, DRELGetGlobalAliasFileName());
  if (!global) return kNoAliasFile;
  const std::string& path = isFileExists(*global) ? *global : DRELGetAliasFileName();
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
  // Not read, for another user could change the file of record: Unknown, which fails the report.
  if (CheckFileTrust(Place::kAgentSettings, DRELGetGlobalAliasFileName()).untrusted) {
    TrustedFileName(Place::kAgentSettings, DRELGetGlobalAliasFileName());  // said once
    return ReadOrUnknown(port.instance, kind == AliasKind::kPort ? "the port alias" : "the alias",
                         std::nullopt);
  }
  std::string alias;
  GetAdapterAlias(port, alias, kind);
  return alias;
}

int SetAdapterAlias(const DeviceRecord& port, const std::string& alias, AliasKind kind) {
  const bool of_port = kind == AliasKind::kPort;
  Trace("SetAdapterAlias: enter with Alias Type=%ld.", long{of_port});
  const std::string key = AliasKey(port, kind);
  // Another process's change between the read and the write would be lost.
  const StoreLock lock(StoreWriter::kAlias, DRELGetGlobalAliasFileName().c_str());
  const auto global = lock.held()
                          ? TrustedFileName(Place::kAgentSettings, DRELGetGlobalAliasFileName())
                          : std::nullopt;
  Trace("SetAdapterAlias: Updating global alias file %s with prefKey=%s and value=%s",
        DRELGetGlobalAliasFileName().c_str(), key.c_str(), alias.c_str());
  // A line end would begin a setting of the user's choice.
  bool stored = global && alias.find_first_of("\r\n") == std::string::npos;
  PreferenceChange change;
  if (stored) {
    change = ChangedPreferenceText(*global, key, alias);
    stored = change.result == 0;
  }
  const std::string& local = DRELGetAliasFileName();
  if (stored) {
    Trace("SetAdapterAlias: Updating local alias file %s with prefKey=%s and value=%s",
          local.c_str(), key.c_str(), alias.c_str());
    // The installation's copy is what GetAdapterAlias reads where the global file is missing.
    const int result = ReplaceAliasFiles(change.text, change.text, true);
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
  return 0;
}

}  // namespace kavu
