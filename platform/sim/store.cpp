/*
 * Keeps simulated state in small files that outlive the process. Texts, numbers and records all go
 * through Load and Save, so they share one rule: a missing file is normal and yields nothing or
 * the fallback, while a failed save ends the process. Save writes a temporary file and renames it
 * over the old one, so a reader finds either the old contents or the new.
 */
#include "sim/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "sim/value.h"

namespace sim {
namespace {

// For "/a/b/c" this makes "/a" and then "/a/b". Failures are ignored, since a folder that exists
// also fails; a real problem shows when the file is opened.
void MakeFoldersOf(const std::string& path) {
  for (size_t slash = 0; (slash = path.find('/', slash + 1)) != std::string::npos;) {
    mkdir(path.substr(0, slash).c_str(), 0777);
  }
}

}  // namespace

std::optional<Bytes> ReadFile(const std::string& path, size_t limit) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  struct stat status {};
  fstat(file, &status);
  Bytes bytes(std::min<size_t>(status.st_size, limit));
  const ssize_t count = read(file, bytes.data(), bytes.size());
  close(file);
  if (count < 0) return std::nullopt;
  // The file may have shrunk since its size was taken, so only the bytes really read are kept.
  bytes.resize(count);
  return bytes;
}

bool FileStamp::operator==(const FileStamp& other) const {
  const auto same = [](const timespec& one, const timespec& two) {
    return one.tv_sec == two.tv_sec && one.tv_nsec == two.tv_nsec;
  };
  // The change time also differs when a writer has put the modification time back.
  return device == other.device && inode == other.inode && size == other.size &&
         same(modified, other.modified) && same(changed, other.changed);
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileStamp{.device = status.st_dev,
                   .inode = status.st_ino,
                   .size = status.st_size,
                   .modified = status.st_mtim,
                   .changed = status.st_ctim};
}

std::optional<Bytes> Store::Load(const std::string& name, size_t limit) const {
  return ReadFile(Path(name), limit);
}

void Store::Save(const std::string& name, ByteSpan bytes) const {
  const std::string path = Path(name);
  // The process id keeps two processes from writing to one temporary file, and the same folder
  // keeps the rename within one file system.
  const std::string temporary = Format("%s.%d", path.c_str(), getpid());
  MakeFoldersOf(path);
  const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // The order matters: a short write counts as a failure, close can still report a late write
  // error, and only then may the new file take the old one's place.
  if (file < 0 || write(file, bytes.data(), bytes.size()) != std::ssize(bytes) ||
      close(file) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    Abandon(path + ": " + std::strerror(errno));
  }
}

void Store::Remove(const std::string& name) const { unlink(Path(name).c_str()); }

std::string Store::Text(const std::string& name, const std::string& fallback) const {
  const std::optional<Bytes> bytes = Load(name);
  if (!bytes) return fallback;
  std::string text(bytes->begin(), bytes->end());
  // Drops the newline that SaveText adds, and just one, so a saved text reads back unchanged.
  if (text.ends_with('\n')) text.pop_back();
  return text;
}

void Store::SaveText(const std::string& name, std::string_view text) const {
  Save(name, BytesOf(std::string(text) + "\n"));
}

uint64_t Store::Number(const std::string& name, uint64_t fallback) const {
  // The fallback takes the same path as a stored text. A file that exists but is empty is not a
  // number and ends the process.
  const std::optional<uint64_t> number = ParseNumber(Text(name, std::to_string(fallback)));
  if (!number) Abandon(Path(name) + ": expected a number");
  return *number;
}

void Store::SaveNumber(const std::string& name, uint64_t number) const {
  // The prefix makes ParseNumber read it back as hexadecimal: 255 is stored as "0xff".
  SaveText(name, Format("0x%" PRIx64, number));
}

}  // namespace sim
