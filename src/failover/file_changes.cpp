#include "failover/file_changes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "failover/config_module.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/process.h"
#include "frame/threads.h"

namespace kavu {
namespace {

// The files replaced while store updates are open, in the order of their replacement.
struct StoreJournal {
  FileChanges changes;
  size_t open_updates = 0;
  bool blocked = false;  // an earlier update could not be undone, and its undo file stays
};
StoreJournal journal;

// Each file of an open update is noted here before it is replaced, so that whatever ends the
// process before the update does, the next start of the library can put the old store back.
constexpr char kUndoFilePath[] = "/etc/.kavu.store.undo";
constexpr std::string_view kUndoHeader = "kavu store undo 1\n";
constexpr std::string_view kMissingFile = "-";
constexpr int kOctal = 8;
constexpr int kDecimal = 10;

// The header, then for each file its path on a line, and "<mode> <size>" on the next followed by
// the bytes, or "-" for a file that was not there.
std::string UndoText(const FileChanges& changes) {
  std::string text(kUndoHeader);
  for (const FormerFile& former : changes) {
    text += former.path + '\n';
    if (!former.content) {
      text += std::string(kMissingFile) + '\n';
      continue;
    }
    text += Format("%o %zu\n", static_cast<unsigned>(former.mode), former.content->size());
    text += former.content->view().Chars();
  }
  return text;
}

std::optional<std::string_view> TakeLine(std::string_view& text) {
  const size_t end = text.find('\n');
  if (end == text.npos) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return line;
}

template <typename Number>
bool TakeNumber(std::string_view& text, int base, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(end - text.data());
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (!text.starts_with(c)) return false;
  text.remove_prefix(1);
  return true;
}

// Nothing when the text is not whole; it is written by a rename, so that is nobody's of ours.
std::optional<FileChanges> ReadUndoText(std::string_view text) {
  if (!text.starts_with(kUndoHeader)) return std::nullopt;
  text.remove_prefix(kUndoHeader.size());
  FileChanges changes;
  while (!text.empty()) {
    const auto path = TakeLine(text);
    if (!path || !path->starts_with('/')) return std::nullopt;
    FormerFile former{.path = std::string(*path)};
    if (text.starts_with(std::string(kMissingFile) + '\n')) {
      text.remove_prefix(kMissingFile.size() + 1);
      changes.push_back(std::move(former));
      continue;
    }
    unsigned mode = 0;
    size_t size = 0;
    if (!TakeNumber(text, kOctal, mode) || (mode & ~ALLPERMS) != 0 || !TakeChar(text, ' ') ||
        !TakeNumber(text, kDecimal, size) || !TakeChar(text, '\n') || text.size() < size) {
      return std::nullopt;
    }
    former.mode = mode;
    former.content = Buffer::CopyOf(ByteView::OfText(text.substr(0, size)));
    if (!former.content) return std::nullopt;
    text.remove_prefix(size);
    changes.push_back(std::move(former));
  }
  return changes;
}

bool WriteUndoFile() {
  return ReplaceFile(kUndoFilePath, UndoText(journal.changes), NewFileMode::kPrivate) ==
         FileError::kNone;
}

void RemoveUndoFile() {
  if (unlink(kUndoFilePath) != 0 && errno != ENOENT) {
    CoreLogMessage(kLogError, "Unable to remove %s!", kUndoFilePath);
  }
}

// Puts back the files, and the configuration module's dependency lists after them.
bool Restore(FileChanges& changes) {
  if (!cvapi_restore_config_file(changes)) {
    CoreLogMessage(kLogError, "Unable to restore the persistent storage of the driver!");
    return false;
  }
  // Without depmod no change was begun, and none is put back.
  if (IsProgramUsable(Program::kDepmod)) (void)RunDepmod();
  return true;
}

// A copy for the journal, taken before the file is replaced.
std::optional<FormerFile> Copy(const FormerFile& former) {
  FormerFile copy{.path = former.path, .mode = former.mode};
  if (former.content) {
    copy.content = Buffer::CopyOf(*former.content);
    if (!copy.content) return std::nullopt;
  }
  return copy;
}

// Nothing when the file is there and cannot be read, since it could not be put back.
std::optional<FormerFile> Remember(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return std::nullopt;
    return FormerFile{.path = path};
  }
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  FileContent content = ReadWholeFile(path);
  if (!content) return std::nullopt;
  return FormerFile{path, std::move(content.bytes), status.st_mode & ALLPERMS};
}

// The file gets `mode` before its content is in place, and keeps its owner.
bool Write(const std::string& path, ByteView content, std::optional<mode_t> mode) {
  if (!mode) return ReplaceFile(path, content) == FileError::kNone;
  struct stat model = {};
  if (lstat(path.c_str(), &model) != 0) {
    model.st_uid = geteuid();
    model.st_gid = getegid();
  }
  model.st_mode = *mode;
  return ReplaceFileLike(path, content, model) == FileError::kNone;
}

}  // namespace

bool ReplaceStoreFile(const std::string& path, ByteView content, FileChanges& changes,
                      const StoreFileOptions& options) {
  if (journal.blocked) return false;
  // A signal comes between two files, when the undo file tells what each was.
  const SignalsHeld held;
  auto former = Remember(path);
  if (!former) return false;
  if (former->content && !options.backup_suffix.empty() &&
      !ReplaceStoreFile(path + std::string(options.backup_suffix), *former->content, changes,
                        {.mode = former->mode})) {
    return false;
  }
  if (journal.open_updates > 0) {
    std::optional<FormerFile> noted = Copy(*former);
    if (!noted) return false;
    // Should the write fail, the note puts back the file as it is.
    journal.changes.push_back(std::move(*noted));
    if (!WriteUndoFile()) {
      journal.changes.pop_back();
      return false;
    }
  }
  if (!Write(path, content, options.mode)) return false;
  changes.push_back(std::move(*former));
  return true;
}

bool cvapi_restore_config_file(FileChanges& changes) {
  for (; !changes.empty(); changes.pop_back()) {
    const FormerFile& former = changes.back();
    if (!former.content) {
      unlink(former.path.c_str());
    } else if (!Write(former.path, *former.content, former.mode)) {
      return false;  // the backup, which comes next, may be the only copy left
    }
  }
  return true;
}

bool UndoUnfinishedStoreUpdate() {
  const FileContent undo = ReadWholeFile(kUndoFilePath);
  if (undo.error == FileError::kOpen) return true;  // nothing was left unfinished
  std::optional<FileChanges> changes;
  if (undo) changes = ReadUndoText(undo.bytes.view().Chars());
  if (!changes) {
    CoreLogMessage(kLogError, "Unable to read %s to restore the persistent storage of the driver!",
                   kUndoFilePath);
    return false;
  }
  if (!Restore(*changes)) return false;
  RemoveUndoFile();
  return true;
}

StoreUpdateScope::StoreUpdateScope() {
  // A new undo file would take the place of the one that an ended process left.
  if (journal.open_updates++ == 0) journal.blocked = !UndoUnfinishedStoreUpdate();
}

StoreUpdateScope::~StoreUpdateScope() {
  // One opened inside another has joined it, and the outer one decides.
  if (--journal.open_updates > 0 || journal.blocked) return;
  FileChanges written = std::move(journal.changes);
  journal.changes.clear();
  // When a file cannot be put back, the undo file stays for the next start to try again.
  if (kept_ || written.empty() || Restore(written)) RemoveUndoFile();
}

}  // namespace kavu
