// The writers of files.h. The library runs as root in folders that others may write to, so no
// writer follows a link in the last part of a name, a file replaced whole is replaced by a rename,
// and a new file gets its mode from here, not from the umask.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "frame/files.h"
#include "frame/log.h"
#include "frame/status.h"

namespace kavu {
namespace {

constexpr int kNotWritten = 3;

bool WriteAll(int descriptor, ByteView content) {
  while (!content.empty()) {
    const ssize_t count = write(descriptor, content.data(), content.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    content = content.Clip(count);
  }
  return true;
}

// The links already told of: a run opens some files many times, and one word of each is enough.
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

// Opens by name without following a link in its last part; a file that this call creates gets
// `created` as its mode. -1 with errno set on failure, ELOOP for a link.
int OpenNoFollow(const std::string& path, int flags, mode_t created) {
  constexpr int kAttempts = 3;  // the name may come and go between two tries
  const int always = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if ((flags & O_CREAT) != 0) {
      const int fresh = open(path.c_str(), (flags & ~O_TRUNC) | O_EXCL | always, S_IRUSR | S_IWUSR);
      if (fresh >= 0) {
        if (fchmod(fresh, created) == 0) return fresh;
        close(fresh);
        unlink(path.c_str());
        return -1;
      }
      if (errno != EEXIST) return -1;
    }
    const int existing = open(path.c_str(), (flags & ~(O_CREAT | O_EXCL)) | always);
    const int error = errno;
    if (existing < 0 && error == ELOOP) RefuseLink(path);
    if (existing >= 0 || error != ENOENT || (flags & O_CREAT) == 0) return existing;
  }
  return -1;
}

FileError WriteInPlace(const std::string& path, const char* mode, ByteView content,
                       NewFileMode created) {
  File file = OpenFileForWriting(path, mode, created);
  if (!file) return FileError::kOpen;
  const bool whole =
      content.empty() || std::fwrite(content.data(), content.size(), 1, file.get()) == 1;
  return CloseFile(std::move(file)) && whole ? FileError::kNone : FileError::kWrite;
}

// What a replacement takes over: the old file's mode and owner, or the mode of a new file.
struct Attributes {
  bool keep = false;
  struct stat old = {};
  mode_t created = 0;
};

bool Apply(int descriptor, const Attributes& attributes) {
  if (!attributes.keep) return fchmod(descriptor, attributes.created) == 0;
  // EINVAL: the owner has no name in this user namespace, so nobody here could give it.
  if (fchown(descriptor, attributes.old.st_uid, attributes.old.st_gid) != 0 && errno != EINVAL) {
    return false;
  }
  return fchmod(descriptor, attributes.old.st_mode & ALLPERMS) == 0;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// The rename is kept when the machine fails right after it.
void SyncFolder(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int descriptor =
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

// Fills the open temporary file and renames it over `path`; removes it on any failure.
FileError Finish(int descriptor, const std::string& temporary, const std::string& path,
                 const Attributes& attributes, ByteView content) {
  const bool written =
      Apply(descriptor, attributes) && WriteAll(descriptor, content) && fsync(descriptor) == 0;
  // The rename replaces a link planted meanwhile; it never writes through one.
  if (close(descriptor) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0) {
    SyncFolder(path);
    return FileError::kNone;
  }
  unlink(temporary.c_str());
  return FileError::kWrite;
}

// What is at `path` now; kNone with `exists` false when nothing is.
struct Target {
  FileError error = FileError::kNone;
  bool exists = false;
  bool regular = false;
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
  target.regular = S_ISREG(target.status.st_mode);
  if (S_ISLNK(target.status.st_mode)) {
    RefuseLink(path);
    target.error = FileError::kOpen;
  } else if (target.regular && access(path.c_str(), W_OK) != 0) {
    target.error = FileError::kOpen;
  }
  return target;
}

FileError Replace(const std::string& path, ByteView content, NewFileMode created,
                  const struct stat* model) {
  const Target target = Look(path);
  if (target.error != FileError::kNone) return target.error;
  // A device or a pipe cannot be renamed over: it is written to.
  if (target.exists && !target.regular) return WriteInPlace(path, "wb", content, created);

  Attributes attributes = {.created = static_cast<mode_t>(created)};
  if (target.exists || model != nullptr) {
    attributes.keep = true;
    attributes.old = model != nullptr ? *model : target.status;
  }
  std::string temporary = FolderOf(path) + ".kavu.XXXXXX";
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return FileError::kOpen;
  return Finish(descriptor, temporary, path, attributes, content);
}

int WriteStatus(FileError error) {
  if (error == FileError::kNone) return 0;
  return error == FileError::kOpen ? kCannotOpenFile : kNotWritten;
}

}  // namespace

File OpenFileForWriting(const std::string& path, const char* mode, NewFileMode created) {
  const int descriptor = OpenNoFollow(path, OpenFlags(mode), static_cast<mode_t>(created));
  if (descriptor < 0) return nullptr;
  std::FILE* const stream = fdopen(descriptor, mode);
  if (stream == nullptr) close(descriptor);
  return File(stream);
}

FileError ReplaceFileThrough(const std::string& temporary, const std::string& path,
                             ByteView content, NewFileMode created) {
  const Target target = Look(path);
  if (target.error != FileError::kNone) return target.error;
  if (target.exists && !target.regular) return FileError::kOpen;

  // A leftover is removed and not opened, for it could be somebody's link.
  unlink(temporary.c_str());
  const int descriptor = open(
      temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (descriptor < 0) return FileError::kOpen;
  const Attributes attributes = {
      .keep = target.exists, .old = target.status, .created = static_cast<mode_t>(created)};
  return Finish(descriptor, temporary, path, attributes, content);
}

FileError ReplaceFile(const std::string& path, ByteView content, NewFileMode created) {
  return Replace(path, content, created, nullptr);
}

FileError ReplaceFile(const std::string& path, std::string_view content, NewFileMode created) {
  return ReplaceFile(path, ByteView::OfText(content), created);
}

FileError ReplaceFileLike(const std::string& path, ByteView content, const struct stat& model) {
  return Replace(path, content, NewFileMode::kPrivate, &model);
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

}  // namespace kavu
