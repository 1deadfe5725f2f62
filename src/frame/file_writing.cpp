// The writers of files.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "frame/files.h"
#include "frame/format.h"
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

FileError WriteInPlace(const std::string& path, const char* mode, ByteView content) {
  File file = OpenFile(path, mode);
  if (!file) return FileError::kOpen;
  const bool whole =
      content.empty() || std::fwrite(content.data(), content.size(), 1, file.get()) == 1;
  return CloseFile(std::move(file)) && whole ? FileError::kNone : FileError::kWrite;
}

bool TakeOwnerAndMode(int descriptor, const struct stat& old) {
  // EINVAL: the owner has no name in this user namespace, so nobody here could give it.
  if (fchown(descriptor, old.st_uid, old.st_gid) != 0 && errno != EINVAL) return false;
  return fchmod(descriptor, old.st_mode & ALLPERMS) == 0;
}

// The regular file, existing or not, that `path` stands for; nothing for anything else.
std::optional<std::string> ReplaceableFile(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT && !path.empty() ? std::optional(path) : std::nullopt;
  }
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr || !IsFileExist(resolved)) return std::nullopt;
  return resolved;
}

int WriteStatus(FileError error) {
  if (error == FileError::kNone) return 0;
  return error == FileError::kOpen ? kCannotOpenFile : kNotWritten;
}

}  // namespace

FileError ReplaceFileThrough(const std::string& temporary, const std::string& path,
                             ByteView content) {
  struct stat old;
  const bool exists = stat(path.c_str(), &old) == 0;
  if (exists && access(path.c_str(), W_OK) != 0) return FileError::kOpen;

  // A leftover is removed and not opened, for it could be somebody's link.
  unlink(temporary.c_str());
  const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              exists ? S_IRUSR | S_IWUSR : DEFFILEMODE);
  if (descriptor < 0) return FileError::kOpen;
  const bool written = WriteAll(descriptor, content) &&
                       (!exists || TakeOwnerAndMode(descriptor, old)) && fsync(descriptor) == 0;
  if (close(descriptor) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0) {
    return FileError::kNone;
  }
  unlink(temporary.c_str());
  return FileError::kWrite;
}

FileError ReplaceFile(const std::string& path, ByteView content) {
  const auto file = ReplaceableFile(path);
  if (!file) return WriteInPlace(path, "wb", content);
  const std::string directory = file->substr(0, file->rfind('/') + 1);
  return ReplaceFileThrough(Format("%s.kavu-%d.tmp", directory.c_str(), gettid()), *file, content);
}

FileError ReplaceFile(const std::string& path, std::string_view content) {
  return ReplaceFile(path, ByteView::OfText(content));
}

int saveBufferToFile(ByteView content, const std::string& path) {
  return WriteStatus(ReplaceFile(path, content));
}

int WriteBufferToFile(const std::string& path, const char* mode, ByteView content) {
  const FileError error =
      *mode == 'w' ? ReplaceFile(path, content) : WriteInPlace(path, mode, content);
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
