#include "failover/file_changes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

#include "failover/config_module.h"
#include "failover/store_files.h"
#include "frame/clock.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/process.h"
#include "frame/store_lock.h"
#include "frame/text.h"
#include "frame/threads.h"
#include "frame/trusted_path.h"

namespace kavu {
namespace {

// The store update that this process has open.
struct StoreJournal {
  FileChanges changes;  // each file replaced in it, as it was before its first replacement
  size_t open_updates = 0;
  bool blocked = false;           // the update may not write: the store is another's, or not whole
  std::optional<StoreLock> lock;  // held while an update is open
  bool undo_written = false;      // the undo file at its name is this update's
};
StoreJournal journal;

// Each file of an open update is noted here before it is replaced, so that whatever ends the
// process before the update does, the next start of the library can put the old store back.
constexpr char kUndoFilePath[] = "/etc/.kavu.store.undo";
constexpr std::string_view kUndoHeader = "kavu store undo 1\n";
constexpr std::string_view kMissingFile = "-";
constexpr size_t kMostSizeLine = 32;  // "<mode> <size>\n"
constexpr int kOctal = 8;
constexpr int kDecimal = 10;

// Said on standard error whatever the message settings: nobody else may tell why the store stays.
void TellUndoRefused(const std::string& reason) {
  std::fprintf(stderr,
               "Error: %s is not applied: %s. It is kept, and the persistent storage of the driver "
               "is not changed until it is removed.\n",
               kUndoFilePath, reason.c_str());
}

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

// The limit of a file of the store, named as the store names it and without a "." or ".." part.
std::optional<size_t> LimitOfStorePath(std::string_view path) {
  for (const std::string& part : Split(path, "/")) {
    if (part == "." || part == "..") return std::nullopt;
  }
  return StoreFileLimit(path);
}

// What the undo file holds, or why it is not applied.
struct UndoRead {
  bool present = false;
  std::optional<FileChanges> changes;  // nothing when it is refused
  std::string refusal;
};

UndoRead Refused(std::string reason) {
  return {.present = true, .changes = std::nullopt, .refusal = std::move(reason)};
}

// A line of at most `limit` characters, without its line feed; nothing when it has none.
std::optional<std::string> TakeLine(std::FILE* file, size_t limit) {
  std::optional<std::string> line = ReadLine(file, limit + 1);
  if (!line || !line->ends_with('\n')) return std::nullopt;
  line->pop_back();
  return line;
}

// Each file's bytes go straight into its own buffer, so that no more is held than the file names.
UndoRead ReadUndoEntries(std::FILE* file) {
  constexpr char kDamaged[] = "it is damaged";
  const auto header = ReadLine(file, kUndoHeader.size());
  if (!header || *header != kUndoHeader) return Refused(kDamaged);
  FileChanges changes;
  for (int next = std::fgetc(file); next != EOF; next = std::fgetc(file)) {
    std::ungetc(next, file);
    const auto path = TakeLine(file, PATH_MAX);
    if (!path) return Refused(kDamaged);
    const std::optional<size_t> limit = LimitOfStorePath(*path);
    if (!limit) return Refused("it names a file that is not one of the store");
    FormerFile former{.path = *path};
    const auto sizes = TakeLine(file, kMostSizeLine);
    if (!sizes) return Refused(kDamaged);
    if (*sizes != kMissingFile) {
      std::string_view text = *sizes;
      unsigned mode = 0;
      size_t size = 0;
      if (!TakeNumber(text, kOctal, mode) || (mode & ~ALLPERMS) != 0 || !TakeChar(text, ' ') ||
          !TakeNumber(text, kDecimal, size) || !text.empty() || size > *limit) {
        return Refused(kDamaged);
      }
      std::optional<Buffer> bytes = Buffer::Allocate(size);
      if (!bytes) return Refused("there is no memory to read it");
      if (std::fread(bytes->data(), 1, size, file) != size) return Refused(kDamaged);
      former.mode = mode;
      former.content = std::move(bytes);
    }
    changes.push_back(std::move(former));
  }
  if (std::ferror(file)) return Refused("it cannot be read");
  return {.present = true, .changes = std::move(changes), .refusal = {}};
}

// A file that is only ever replaced by an image of its own size was as large as what stands now.
size_t MostFormerSize(const StoreFile& file) {
  if (!file.same_size) return file.limit;
  struct stat status;
  if (stat(file.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return std::min(static_cast<size_t>(status.st_size), file.limit);
}

// The most that an undo file of the store's files, each once, can hold.
size_t MostUndoSize() {
  size_t size = kUndoHeader.size();
  for (const StoreFile& file : StoreFiles()) {
    size += file.path.size() + 1 + kMostSizeLine + MostFormerSize(file);
  }
  return size;
}

// Only a regular file of this user that nobody else may read or change (mode 0600), in folders
// that only root or this user may change, read without following a link, is taken; one larger than
// an undo file of the store as it stands could be is refused by its size alone.
UndoRead ReadUndoFile() {
  struct stat status;
  if (lstat(kUndoFilePath, &status) != 0) {
    if (errno == ENOENT) return {};
    return Refused(Format("it cannot be looked at (%s)", std::strerror(errno)));
  }
  if (const auto refusal = NotAPrivateFile(status)) return Refused(*refusal);
  // Whoever could change a folder on the way could have put it there.
  const Trust trust = TrustPlace(Place::kStoreUndo, kUndoFilePath);
  if (trust.untrusted) return Refused(UntrustedText(*trust.untrusted));
  const int descriptor =
      open(kUndoFilePath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return {};  // its writer has just ended
    return Refused(Format("it cannot be opened (%s)", std::strerror(errno)));
  }
  const File file(fdopen(descriptor, "rb"));
  if (!file) {
    close(descriptor);
    return Refused("it cannot be opened");
  }
  if (fstat(descriptor, &status) != 0) return Refused("it is not a regular file");
  if (const auto refusal = NotPrivate(status)) return Refused(*refusal);
  if (static_cast<uintmax_t>(status.st_size) > MostUndoSize()) {
    return Refused("it is larger than the files of the store");
  }
  return ReadUndoEntries(file.get());
}

bool WriteUndoFile() {
  if (ReplaceFile(kUndoFilePath, UndoText(journal.changes), NewFileMode::kPrivate) !=
      FileError::kNone) {
    return false;
  }
  journal.undo_written = true;
  return true;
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

// With the lock held, when an undo file can only be what an ended update left, or this process's
// own: puts back what it names and removes it. False when it stays, after saying why.
bool PutBackUndoFile() {
  UndoRead undo = ReadUndoFile();
  if (!undo.present) return true;
  if (!undo.changes) {
    TellUndoRefused(undo.refusal);
    return false;
  }
  if (!Restore(*undo.changes)) {
    TellUndoRefused("a file that it names could not be put back");
    return false;
  }
  RemoveUndoFile();
  return true;
}

// What is not changed while the lock is not held.
constexpr char kStoreWhat[] = "the persistent storage of the driver";

void ReleaseLock() { journal.lock.reset(); }

// Takes the store for this process's update, and puts back what an ended one left first.
bool BeginUpdate() {
  journal.lock.emplace(StoreWriter::kDriverStore, kStoreWhat);
  if (!journal.lock->held() || !IsStoreTrusted()) return false;
  journal.undo_written = false;
  return PutBackUndoFile();
}

// Ends this process's update: the undo file that it wrote goes, and the lock after it.
void EndUpdate(bool remove_undo_file) {
  if (remove_undo_file && journal.undo_written) RemoveUndoFile();
  journal.undo_written = false;
  journal.changes.clear();
  ReleaseLock();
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

// Nothing, after the writer's line, when the file could not be put back: it is no file of the
// store, something other than a regular file stands there, or it cannot be read.
std::optional<FormerFile> Remember(const std::string& path) {
  const std::optional<size_t> limit = LimitOfStorePath(path);
  if (!limit) {
    TellNotWritten(path, EPERM);
    return std::nullopt;
  }
  if (RefusedAsWritten(path)) return std::nullopt;
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) {
      TellNotWritten(path, errno);
      return std::nullopt;
    }
    return FormerFile{.path = path};
  }
  FileContent content = ReadWholeFile(path, *limit);
  if (!content) {
    TellNotWritten(path, content.error == FileError::kTooLarge ? EFBIG : EIO);
    return std::nullopt;
  }
  return FormerFile{path, std::move(content.bytes), status.st_mode & ALLPERMS};
}

// Notes the file as it was before the update's first replacement of it; a later one changes
// nothing that a put-back needs, and the undo file names each file once.
bool Note(const FormerFile& former) {
  for (const FormerFile& noted : journal.changes) {
    if (noted.path == former.path) return true;
  }
  std::optional<FormerFile> noted = Copy(former);
  if (!noted) return false;
  journal.changes.push_back(std::move(*noted));
  if (WriteUndoFile()) return true;
  journal.changes.pop_back();
  return false;
}

// The file gets `mode` before its content is in place, and keeps its owner.
bool Write(const std::string& path, ByteView content, std::optional<mode_t> mode) {
  if (!mode) return ReplaceFoundFile(path, content) == FileError::kNone;
  struct stat model = {};
  if (lstat(path.c_str(), &model) != 0) {
    model.st_uid = geteuid();
    model.st_gid = getegid();
  }
  model.st_mode = *mode;
  return ReplaceFileLike(path, content, model) == FileError::kNone;
}

// A file that was missing before is removed again, when what stands there is a regular file, as
// its replacement made; a link, a pipe or a folder there is somebody else's.
void RemoveMade(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) unlink(path.c_str());
}

}  // namespace

bool ReplaceStoreFile(const std::string& path, ByteView content, FileChanges& changes,
                      const StoreFileOptions& options) {
  // A file replaced alone is an update of its own.
  StoreUpdateScope update;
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
  if (!Note(*former) || !Write(path, content, options.mode)) return false;
  changes.push_back(std::move(*former));
  update.Keep();
  return true;
}

bool cvapi_restore_config_file(FileChanges& changes) {
  for (; !changes.empty(); changes.pop_back()) {
    const FormerFile& former = changes.back();
    if (!former.content) {
      RemoveMade(former.path);
    } else if (!Write(former.path, *former.content, former.mode)) {
      return false;  // the backup, which comes next, may be the only copy left
    }
  }
  return true;
}

bool UndoUnfinishedStoreUpdate() {
  // This process's own update, which a signal ends.
  if (journal.lock && journal.lock->held()) return PutBackUndoFile();
  if (!IsAnythingAt(kUndoFilePath)) return true;
  const StoreLock lock(StoreWriter::kDriverStore, kStoreWhat, StoreLock::Wait::kNot);
  if (lock.busy()) return true;  // its writer is still at work
  if (!lock.held()) return false;
  return PutBackUndoFile();
}

StoreUpdateScope::StoreUpdateScope() {
  if (journal.open_updates++ == 0) journal.blocked = !BeginUpdate();
}

StoreUpdateScope::~StoreUpdateScope() {
  // One opened inside another has joined it, and the outer one decides.
  if (--journal.open_updates > 0) return;
  if (journal.blocked) {
    EndUpdate(false);
    return;
  }
  FileChanges written = std::move(journal.changes);
  journal.changes.clear();
  // When a file cannot be put back, the undo file stays for the next start to try again.
  EndUpdate(kept_ || written.empty() || Restore(written));
}

}  // namespace kavu
