#include "frame/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "frame/clock.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/scope_guard.h"
#include "frame/status.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr int kWrongExtension = 140;

// Stops once it has more than `limit` bytes, for a device may never end.
std::optional<std::string> ReadBeyond(std::FILE* file, size_t limit) {
  std::string content;
  char chunk[BUFSIZ];
  while (content.size() <= limit) {
    const size_t count = std::fread(chunk, 1, sizeof chunk, file);
    content.append(chunk, count);
    if (count < sizeof chunk) break;
  }
  if (std::ferror(file)) return std::nullopt;
  return content;
}

FileContent Failure(FileError error) { return {.error = error, .bytes = {}}; }

// Pipes and the kernel's files do not tell their size.
FileContent ReadUnsized(std::FILE* file, size_t limit) {
  const auto content = ReadBeyond(file, limit);
  if (!content) return Failure(FileError::kRead);
  if (content->size() > limit) return Failure(FileError::kTooLarge);
  auto bytes = Buffer::CopyOf(ByteView::OfText(*content));
  if (!bytes) return Failure(FileError::kNoMemory);
  return {.bytes = std::move(*bytes)};
}

std::optional<size_t> Measure(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  const long position = std::ftell(file);
  if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(file);
  std::fseek(file, position, SEEK_SET);
  if (size < 0) return std::nullopt;
  return size;
}

bool IsOfType(const std::string& path, mode_t type) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type;
}

bool IsRegularOfSize(const struct stat& status, size_t limit) {
  return S_ISREG(status.st_mode) && static_cast<uintmax_t>(status.st_size) <= limit;
}

int FinishConversion(std::FILE* in, std::FILE* out, const char* failure) {
  if (std::fflush(out) == 0 && !std::ferror(out) && !std::ferror(in)) return 0;
  Trace("%s", failure);
  return kInvalidData;
}

}  // namespace

File OpenFile(const std::string& path, const char* mode) {
  if (mode[0] != 'r' || std::strchr(mode, '+') != nullptr) return OpenFileForWriting(path, mode);
  return OpenToRead(path, mode).file;
}

ReadableFile OpenToRead(const std::string& path, const char* mode, size_t limit) {
  // Looked at first, for opening a tape or a terminal already does something.
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return {.error = FileError::kOpen, .file = {}};
  if (!IsRegularOfSize(status, limit)) return {.error = FileError::kTooLarge, .file = {}};
  // Without blocking, for a pipe may have taken the name's place since. Closed by a program run.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return {.error = FileError::kOpen, .file = {}};
  if (fstat(descriptor, &status) != 0 || !IsRegularOfSize(status, limit) ||
      fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(descriptor);
    return {.error = FileError::kTooLarge, .file = {}};
  }
  File file(fdopen(descriptor, mode));
  if (!file) {
    close(descriptor);
    return {.error = FileError::kOpen, .file = {}};
  }
  return {.file = std::move(file)};
}

bool CloseFile(File file) {
  if (!file) return false;
  const bool written = !std::ferror(file.get());
  return std::fclose(file.release()) == 0 && written;
}

std::optional<std::string> ReadLine(std::FILE* file, size_t limit) {
  std::string line;
  while (line.size() < limit && !line.ends_with('\n')) {
    const int c = std::getc(file);
    if (c == EOF) break;
    line += static_cast<char>(c);
  }
  if (line.empty()) return std::nullopt;
  return line;
}

std::optional<std::string> ReadRest(std::FILE* file, size_t limit) {
  // A stream opened to be written as well may be a pipe or a device, which never end.
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  limit = std::min(limit, kMaxWholeFileSize);
  std::optional<std::string> content = ReadBeyond(file, limit);
  if (!content || content->size() > limit) return std::nullopt;
  return content;
}

FileContent ReadWholeFile(const std::string& path, size_t limit) {
  const auto [error, file] = OpenToRead(path, "rb", limit);
  if (!file) return Failure(error);
  const size_t size = filesize(file.get());
  if (size == 0) return ReadUnsized(file.get(), limit);
  if (size > limit) return Failure(FileError::kTooLarge);
  auto bytes = Buffer::Allocate(size);
  if (!bytes) return Failure(FileError::kNoMemory);
  if (std::fread(bytes->data(), 1, size, file.get()) != size) return Failure(FileError::kRead);
  return {.bytes = std::move(*bytes)};
}

std::optional<std::string> ReadTextFile(const std::string& path) {
  const File file = OpenFile(path, "r");
  return file ? ReadRest(file.get()) : std::nullopt;
}

FileContent ReadTextWithin(const std::string& path, size_t limit) {
  FileContent content = ReadWholeFile(path, limit);
  if (content && IsBinary(content.bytes.view())) return Failure(FileError::kNotText);
  return content;
}

bool isFileExists(const std::string& path) { return OpenFile(path, "r") != nullptr; }

bool IsAnythingAt(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

bool IsFileExist(const std::string& path) { return IsOfType(path, S_IFREG); }

bool isDirExists(const std::string& path) { return IsOfType(path, S_IFDIR); }

std::optional<std::vector<std::string>> ListDirectory(const std::string& path) {
  DIR* const directory = opendir(path.c_str());
  if (directory == nullptr) return std::nullopt;
  const ScopeGuard close([&] { closedir(directory); });
  std::vector<std::string> names;
  while (const dirent* entry = readdir(directory)) names.emplace_back(entry->d_name);
  return names;
}

std::optional<std::string> WorkingDirectory() {
  char path[PATH_MAX];
  if (getcwd(path, sizeof path) == nullptr) return std::nullopt;
  return path;
}

FileSize getFileSize(const std::string& path) {
  const auto [error, file] = OpenToRead(path, "rb", UINT32_MAX);
  if (error == FileError::kTooLarge) return {.status = kFileCorrupted};
  if (!file) return {.status = kCannotOpenFile};
  const auto size = Measure(file.get());
  if (!size || *size > UINT32_MAX) return {.status = kFileCorrupted};
  return {.size = static_cast<uint32_t>(*size)};
}

size_t filesize(std::FILE* file) { return file ? Measure(file).value_or(0) : 0; }

size_t GetBinaryFileSize(const std::string& path) { return filesize(OpenFile(path, "rb").get()); }

bool IsBinary(ByteView bytes) { return std::find(bytes.begin(), bytes.end(), 0) != bytes.end(); }

int FileBinary(std::FILE* file) {
  uint8_t start[8192];
  std::rewind(file);
  const size_t count = std::fread(start, 1, sizeof start, file);
  return std::ferror(file) ? -1 : IsBinary({start, count});
}

std::optional<std::string> GetFileExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == name.npos) return std::nullopt;
  return std::string(name.substr(dot + 1));
}

std::string GetFileNameNoExtension(std::string_view name) { return Cut(name, name.rfind('.')); }

int CheckFileExtension(std::string_view first, std::string_view second) {
  return SameWord(first, second) ? 0 : kWrongExtension;
}

bool HasExtension(std::string_view name, std::string_view extension) {
  return SameWord(GetFileExtension(name).value_or(""), extension);
}

std::string PrefixFileName(std::string_view path, std::string_view prefix) {
  const size_t name = path.rfind('/') + 1;  // 0 when there is no folder
  std::string prefixed(path.substr(0, name));
  prefixed += prefix;
  prefixed += path.substr(name);
  return prefixed;
}

std::string BuildFileName(std::string_view middle, std::string_view extension, size_t size) {
  std::string name = OSSGetHostName() + std::string(middle) + LocalTimeText("_%m%d%Y_%H%M%S.");
  StrSafeCat(name, size, extension);
  return name;
}

int ConvertDosFileToUnixFile(std::FILE* in, std::FILE* out, bool drop_every_return) {
  // A carriage return is held back until the byte after it is known.
  for (int previous = EOF, c; (c = std::getc(in)) != EOF; previous = c) {
    if (previous == '\r' && c != '\n' && !drop_every_return) std::putc('\r', out);
    if (c != '\r') std::putc(c, out);
  }
  return FinishConversion(in, out, "ConvertDosFileToUnixFile: Failed to convert file!");
}

int ConvertUnixFileToDosFile(std::FILE* in, std::FILE* out, bool always) {
  for (int previous = EOF, c; (c = std::getc(in)) != EOF; previous = c) {
    if (c == '\n' && (always || previous != '\r')) std::putc('\r', out);
    std::putc(c, out);
  }
  return FinishConversion(in, out, "Failed to convert file!");
}

}  // namespace kavu
