// The writers of files.h. The library runs as root in folders that others may write to, so a
// writer writes regular files only and never follows a link in the last part of a name, a file
// replaced whole is replaced by a rename, and a new file gets its mode from here, narrowed by the
// umask.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "frame/files.h"
#include "frame/log.h"
#include "frame/status.h"
#include "frame/store_lock.h"

namespace kavu {
namespace {

bool WriteAll(int descriptor, ByteView content) {
  while (!content.empty()) {
    const ssize_t count = write(descriptor, content.data(), content.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    content = content.Clip(count);
  }
  return true;
}

// The refusals already told of: a run opens some files many times, and one word of each is enough.
struct ToldLinks {
  std::set<std::string> paths;
};
ToldLinks told_links;

// Said on standard error, which stays apart from a report or an XML document, whatever the
// command's own words for a file that does not open.
void RefuseLink(const std::string& path) {
  if (!told_links.paths.insert(path).second) return;
  std::fprintf(stderr, "Error: %s is a symbolic link and is not written through.\n", path.c_str());
}

// What is neither a link nor anything else but a regular file, and still was not written: a folder
// that is missing or closed to us, a full disk.
void RefuseFailed(const std::string& path, int error) {
  if (path.empty() || !told_links.paths.insert(path).second) return;
  std::fprintf(stderr, "Error: %s is not written (%s).\n", path.c_str(),
               std::strerror(error != 0 ? error : EIO));
}

// `error` as it is, after saying why the file was not written unless that has been said.
FileError Told(const std::string& path, FileError error, int system_error) {
  if (error != FileError::kNone) RefuseFailed(path, system_error);
  return error;
}

// A file that several commands change is written only by a writer that holds the store's lock,
// or two at once would lose a change: one that does not is a writer that the store does not know.
FileError RefuseUnlocked(const std::string& path) {
  std::fprintf(stderr, "Error: %s is not written: its writer does not hold the store's lock.\n",
               path.c_str());
  return FileError::kOpen;
}

// A pipe would block the command or hand its bytes to whoever reads it; a device does what its
// driver does with them.
void RefuseOther(const std::string& path) {
  if (!told_links.paths.insert(path).second) return;
  std::fprintf(stderr, "Error: %s is not a regular file and is not written to.\n", path.c_str());
}

// A file with another name elsewhere, made by a hard link: writing in place would change that file
// too, wherever it is, and a replacement would leave it as it was.
void RefuseOtherNames(const std::string& path) {
  if (!told_links.paths.insert(path).second) return;
  std::fprintf(stderr, "Error: %s has more than one name and is not written to.\n", path.c_str());
}

// The names that are written to as they are rather than as files: the caller's own standard
// output and error, and the null device.
struct Stream {
  std::string_view name;
  int descriptor;  // of the caller's stream; kNullDevice for the null device
};
constexpr int kNullDevice = -1;
constexpr Stream kStreams[] = {
    {"/dev/stdout", STDOUT_FILENO},     {"/dev/stderr", STDERR_FILENO},
    {"/dev/fd/1", STDOUT_FILENO},       {"/dev/fd/2", STDERR_FILENO},
    {"/proc/self/fd/1", STDOUT_FILENO}, {"/proc/self/fd/2", STDERR_FILENO},
    {"/dev/null", kNullDevice},
};
constexpr unsigned kNullMajor = 1;
constexpr unsigned kNullMinor = 3;

// kOtherName for a name that is a file; else a descriptor for the stream, or -1 when it is not
// there (a closed standard stream, or something else in the null device's place).
constexpr int kOtherName = -2;
int OpenStream(const std::string& path) {
  for (const Stream& stream : kStreams) {
    if (path != stream.name) continue;
    // A copy of the caller's own descriptor: what it names is the caller's choice, not a link's.
    if (stream.descriptor != kNullDevice) return fcntl(stream.descriptor, F_DUPFD_CLOEXEC, 0);
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    if (descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISCHR(status.st_mode) &&
        status.st_rdev == makedev(kNullMajor, kNullMinor)) {
      return descriptor;
    }
    if (descriptor >= 0) close(descriptor);
    RefuseOther(path);
    return -1;
  }
  return kOtherName;
}

// The open(2) flags of an fopen mode that writes; O_CREAT where fopen would create.
int OpenFlags(const char* mode) {
  const bool update = std::strchr(mode, '+') != nullptr;
  const int access = update ? O_RDWR : O_WRONLY;
  switch (mode[0]) {
    case 'w':
      return access | O_CREAT | O_TRUNC;
    case 'a':
      return access | O_CREAT | O_APPEND;
    default:
      return access;
  }
}

// A descriptor opened without blocking that names a regular file of one name, made to block again;
// else closed, with the refusal said, and -1.
int RegularOnly(int descriptor, const std::string& path) {
  struct stat status = {};
  const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  const bool alone = regular && status.st_nlink <= 1;
  if (!regular) RefuseOther(path);
  if (regular && !alone) RefuseOtherNames(path);
  if (!alone || fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(descriptor);
    errno = regular ? EMLINK : EINVAL;
    return -1;
  }
  return descriptor;
}

// Opens a regular file by name without following a link in its last part and without blocking on
// what may have taken its place; a file that this call creates gets `created` under the umask.
// -1 with errno set on failure: ELOOP for a link, EINVAL for what is not a regular file, EMLINK
// for a file with more than one name.
int OpenNoFollow(const std::string& path, int flags, mode_t created) {
  constexpr int kAttempts = 3;  // the name may come and go between two tries
  const int always = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if ((flags & O_CREAT) != 0) {
      const int fresh = open(path.c_str(), (flags & ~O_TRUNC) | O_EXCL | always, created);
      if (fresh >= 0) return RegularOnly(fresh, path);
      if (errno != EEXIST) return -1;
    }
    // Looked at first, for opening a tape or a terminal already does something.
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      if (S_ISLNK(status.st_mode)) {
        RefuseLink(path);
        errno = ELOOP;
      } else {
        RefuseOther(path);
        errno = EINVAL;
      }
      return -1;
    }
    // Emptied once it is known to be a regular file.
    const int existing = open(path.c_str(), (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | always);
    if (existing >= 0) {
      const int regular = RegularOnly(existing, path);
      if (regular >= 0 && (flags & O_TRUNC) != 0 && ftruncate(regular, 0) != 0) {
        close(regular);
        return -1;
      }
      return regular;
    }
    const int error = errno;
    if (error == ELOOP) RefuseLink(path);
    if (error == ENXIO) RefuseOther(path);  // a pipe that nobody reads
    if (error != ENOENT || (flags & O_CREAT) == 0) return -1;
  }
  return -1;
}

FileError WriteInPlace(const std::string& path, const char* mode, ByteView content,
                       NewFileMode created) {
  File file = OpenFileForWriting(path, mode, created);
  if (!file) return Told(path, FileError::kOpen, errno);
  const bool whole =
      content.empty() || std::fwrite(content.data(), content.size(), 1, file.get()) == 1;
  const int error = errno;
  if (CloseFile(std::move(file)) && whole) return FileError::kNone;
  return Told(path, FileError::kWrite, whole ? errno : error);
}

// What a replacement takes over: the old file's mode and owner, or the mode of a new file.
struct Attributes {
  bool keep = false;
  struct stat old = {};
  mode_t created = 0;
  bool as_trusted = false;  // only what a trusted file of its kind has
};

// A file that the library finds by itself is trusted only when root or this user owns it and no
// one else may write it: its replacement never keeps more, lest the library itself make a trusted
// file another user's. The new one is then this user's, without set-id bits.
struct stat AsTrusted(struct stat old) {
  if (old.st_uid != 0 && old.st_uid != geteuid()) {
    old.st_uid = geteuid();
    old.st_gid = getegid();
    old.st_mode &= ~(S_ISUID | S_ISGID);
  }
  old.st_mode &= ~(S_IWGRP | S_IWOTH);
  return old;
}

// A new file has its mode from its creation, under the umask.
bool Apply(int descriptor, const Attributes& attributes) {
  if (!attributes.keep) return true;
  const struct stat kept = attributes.as_trusted ? AsTrusted(attributes.old) : attributes.old;
  // EINVAL: the owner has no name in this user namespace, so nobody here could give it.
  if (fchown(descriptor, kept.st_uid, kept.st_gid) != 0 && errno != EINVAL) return false;
  return fchmod(descriptor, kept.st_mode & ALLPERMS) == 0;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The rename is kept when the machine fails right after it.
void SyncFolder(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int descriptor =
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

// The temporary files that writers hold, where a signal that ends the process finds them. A fixed
// buffer, since the one that removes them may have interrupted the writer anywhere.
struct HeldTemporary {
  std::atomic<bool> claimed = false;  // by a writer, which fills `path`
  std::atomic<bool> held = false;     // `path` names a file of ours
  char path[PATH_MAX] = {};
};
constexpr size_t kHeldTemporaries = 4;  // writers at the same time in one process
HeldTemporary held_temporaries[kHeldTemporaries];

// The temporary file of one replacement, noted for a signal while it exists.
class Temporary {
 public:
  Temporary() {
    for (HeldTemporary& each : held_temporaries) {
      bool free = false;
      if (each.claimed.compare_exchange_strong(free, true)) {
        slot_ = &each;
        return;
      }
    }
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() { Release(); }

  // Before the file at `path` is created, so that it is never ours without being held. False when
  // it cannot be held, and must then not be made.
  bool Hold(const std::string& path) {
    if (slot_ == nullptr || path.size() >= sizeof slot_->path) return false;
    std::memcpy(slot_->path, path.c_str(), path.size() + 1);
    slot_->held = true;
    return true;
  }
  // When the name was not ours after all.
  void Unhold() {
    if (slot_ != nullptr) slot_->held = false;
  }
  // Once it is renamed or removed.
  void Release() {
    if (slot_ == nullptr) return;
    slot_->held = false;
    slot_->claimed = false;
    slot_ = nullptr;
  }

 private:
  HeldTemporary* slot_ = nullptr;
};

// The creation of temporary files, which ends for good once a signal ends the process: the thread
// that ends it waits for a writer that is creating one, so that it finds every file in
// `held_temporaries`, and no other thread creates one afterwards. That thread may, to put back a
// store update.
struct TemporaryCreation {
  std::mutex lock;
  std::atomic<bool> ended = false;
  std::atomic<pid_t> ending_thread = 0;
};
TemporaryCreation temporary_creation;

void RemoveHeld() {
  for (HeldTemporary& each : held_temporaries) {
    if (each.held) unlink(each.path);
  }
}

// Creates the temporary file `name` with `mode` under the umask and holds it, open for `access`;
// -1 with errno set.
int CreateHeld(const std::string& name, mode_t mode, Temporary& held, int access = O_WRONLY) {
  const std::lock_guard guard(temporary_creation.lock);
  if (temporary_creation.ended && temporary_creation.ending_thread != gettid()) {
    errno = EINTR;
    return -1;
  }
  if (!held.Hold(name)) {
    errno = ENOMEM;
    return -1;
  }
  const int descriptor =
      open(name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (descriptor < 0) held.Unhold();
  return descriptor;
}

// Fills the open temporary file and renames it over `path`; removes it on any failure.
FileError Finish(int descriptor, Temporary& held, const std::string& temporary,
                 const std::string& path, const Attributes& attributes, ByteView content) {
  const bool written =
      Apply(descriptor, attributes) && WriteAll(descriptor, content) && fsync(descriptor) == 0;
  // The rename replaces a link planted meanwhile; it never writes through one.
  if (close(descriptor) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0) {
    held.Release();
    SyncFolder(path);
    return FileError::kNone;
  }
  unlink(temporary.c_str());
  held.Release();
  return FileError::kWrite;
}

// What is at `path` now; kNone with `exists` false when nothing is. Only a regular file may be
// there.
struct Target {
  FileError error = FileError::kNone;
  bool exists = false;
  struct stat status = {};
};

Target Look(const std::string& path) {
  Target target;
  if (path.empty()) return {.error = FileError::kOpen};
  if (lstat(path.c_str(), &target.status) != 0) {
    if (errno != ENOENT) target.error = FileError::kOpen;
    return target;
  }
  target.exists = true;
  if (S_ISLNK(target.status.st_mode)) {
    RefuseLink(path);
    target.error = FileError::kOpen;
  } else if (!S_ISREG(target.status.st_mode)) {
    RefuseOther(path);
    target.error = FileError::kOpen;
  } else if (access(path.c_str(), W_OK) != 0) {
    target.error = FileError::kOpen;
  }
  return target;
}

constexpr size_t kUniqueLength = 6;
constexpr std::string_view kTemporaryMark = ".kavu.";

// The start of the names of the temporary files that replace `path`: ".NAME.kavu.", with as much of
// NAME as a name may hold.
std::string TemporaryStart(const std::string& path) {
  constexpr size_t kRoom = NAME_MAX - 1 - kTemporaryMark.size() - kUniqueLength;
  return "." + NameOf(path).substr(0, kRoom) + std::string(kTemporaryMark);
}

// A leftover of a writer that was killed: a regular file of this user, named as our temporary
// files for `path` are. Links and other users' files stay.
void RemoveLeftovers(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = TemporaryStart(path);
  const auto names = ListDirectory(folder.empty() ? "." : folder);
  if (!names) return;
  for (const std::string& name : *names) {
    if (!name.starts_with(prefix) || name.size() != prefix.size() + kUniqueLength) continue;
    const std::string leftover = folder + name;
    struct stat status;
    if (lstat(leftover.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == geteuid()) {
      unlink(leftover.c_str());
    }
  }
}

// Creates a temporary file named after `path`, with `mode` under the umask, open for `access`.
int CreateTemporary(const std::string& path, mode_t mode, Temporary& held, std::string& name,
                    int access = O_WRONLY) {
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    uint8_t random[kUniqueLength];
    if (getrandom(random, sizeof random, 0) != sizeof random) return -1;
    name = FolderOf(path) + TemporaryStart(path);
    for (const uint8_t byte : random) name += kLetters[byte % kLetters.size()];
    const int descriptor = CreateHeld(name, mode, held, access);
    if (descriptor >= 0) return descriptor;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

FileError Replace(const std::string& path, ByteView content, NewFileMode created,
                  const struct stat* model, bool as_trusted) {
  if (const int stream = OpenStream(path); stream != kOtherName) {
    if (stream < 0) return FileError::kOpen;
    const bool whole = WriteAll(stream, content);
    return close(stream) == 0 && whole ? FileError::kNone : FileError::kWrite;
  }
  const Target target = Look(path);
  if (target.error != FileError::kNone) return Told(path, target.error, errno);

  Attributes attributes = {.created = static_cast<mode_t>(created), .as_trusted = as_trusted};
  if (target.exists || model != nullptr) {
    attributes.keep = true;
    attributes.old = model != nullptr ? *model : target.status;
  }
  RemoveLeftovers(path);
  Temporary held;
  std::string temporary;
  // A kept mode is given once the owner is, so nobody else opens it meanwhile.
  const mode_t mode = attributes.keep ? S_IRUSR | S_IWUSR : attributes.created;
  const int descriptor = CreateTemporary(path, mode, held, temporary);
  if (descriptor < 0) return Told(path, FileError::kOpen, errno);
  return Told(path, Finish(descriptor, held, temporary, path, attributes, content), errno);
}

int WriteStatus(FileError error) {
  if (error == FileError::kNone) return 0;
  return error == FileError::kOpen ? kCannotOpenFile : kFileNotWritten;
}

}  // namespace

void TellNotWritten(const std::string& path, int error) { RefuseFailed(path, error); }

bool RefusedAsWritten(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return false;
  if (S_ISLNK(status.st_mode)) {
    RefuseLink(path);
  } else {
    RefuseOther(path);
  }
  return true;
}

File OpenFileForWriting(const std::string& path, const char* mode, NewFileMode created) {
  int descriptor = OpenStream(path);
  // A stream is written as it is: neither emptied nor read, whatever the mode.
  const char* const stream_mode = descriptor == kOtherName ? mode : "w";
  if (descriptor == kOtherName) {
    descriptor = OpenNoFollow(path, OpenFlags(mode), static_cast<mode_t>(created));
  }
  if (descriptor < 0) return nullptr;
  std::FILE* const stream = fdopen(descriptor, stream_mode);
  if (stream == nullptr) close(descriptor);
  return File(stream);
}

FileError ReplaceFileThrough(const std::string& temporary, const std::string& path,
                             ByteView content, NewFileMode created) {
  if (!StoreLockHeld()) return RefuseUnlocked(path);
  const Target target = Look(path);
  if (target.error != FileError::kNone) return Told(path, target.error, errno);

  // A leftover is removed and not opened, for it could be somebody's link.
  RemoveLeftovers(path);
  unlink(temporary.c_str());
  Temporary held;
  const Attributes attributes = {.keep = target.exists,
                                 .old = target.status,
                                 .created = static_cast<mode_t>(created),
                                 .as_trusted = true};
  const mode_t mode = attributes.keep ? S_IRUSR | S_IWUSR : attributes.created;
  const int descriptor = CreateHeld(temporary, mode, held);
  if (descriptor < 0) return Told(path, FileError::kOpen, errno);
  return Told(path, Finish(descriptor, held, temporary, path, attributes, content), errno);
}

FileError ReplaceFile(const std::string& path, ByteView content, NewFileMode created) {
  return Replace(path, content, created, nullptr, false);
}

FileError ReplaceFoundFile(const std::string& path, ByteView content, NewFileMode created) {
  if (!StoreLockHeld()) return RefuseUnlocked(path);
  return Replace(path, content, created, nullptr, true);
}

FileError ReplaceFoundFile(const std::string& path, std::string_view content, NewFileMode created) {
  return ReplaceFoundFile(path, ByteView::OfText(content), created);
}

FileError ReplaceFile(const std::string& path, std::string_view content, NewFileMode created) {
  return ReplaceFile(path, ByteView::OfText(content), created);
}

FileError ReplaceFileLike(const std::string& path, ByteView content, const struct stat& model) {
  if (!StoreLockHeld()) return RefuseUnlocked(path);
  return Replace(path, content, NewFileMode::kPrivate, &model, true);
}

int saveBufferToFile(ByteView content, const std::string& path) {
  return WriteStatus(ReplaceFile(path, content));
}

int WriteBufferToFile(const std::string& path, const char* mode, ByteView content) {
  const FileError error = *mode == 'w' ? ReplaceFile(path, content)
                                       : WriteInPlace(path, mode, content, NewFileMode::kShared);
  const int size = static_cast<int>(content.size());
  if (error == FileError::kOpen) {
    Trace("WriteBufferToFile: Unable to open file %s for writing!", path.c_str());
  } else if (error != FileError::kNone) {
    Trace("WriteBufferToFile: Error writing %d bytes to file %s!", size, path.c_str());
  } else {
    struct stat status = {};
    stat(path.c_str(), &status);
    Trace("WriteBufferToFile: %d bytes written to file %s", size, path.c_str());
    Trace("WriteBufferToFile: File length is %ld bytes", status.st_size);
  }
  return WriteStatus(error);
}

int CreateScratchFile(const std::string& folder) {
  const int unnamed =
      open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return unnamed;
  // A file system without unnamed files: a named one, held until its name is gone.
  Temporary held;
  std::string name;
  const int descriptor =
      CreateTemporary(folder + "/scratch", S_IRUSR | S_IWUSR, held, name, O_RDWR);
  if (descriptor >= 0) unlink(name.c_str());
  return descriptor;
}

void RemoveHeldTemporaries() {
  temporary_creation.ended = true;
  RemoveHeld();
}

void EndTemporaries() {
  temporary_creation.ending_thread = gettid();
  temporary_creation.ended = true;
  // A writer that is creating one now finishes and holds it; whoever comes later sees the end.
  { const std::lock_guard wait(temporary_creation.lock); }
  RemoveHeld();
}

}  // namespace kavu
