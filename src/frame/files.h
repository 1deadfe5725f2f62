// Files and their names.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/buffer.h"
#include "frame/bytes.h"
#include "frame/paths.h"

namespace kavu {

// A stream that closes itself.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// As fopen; null on failure. A mode that writes is OpenFileForWriting's, one that only reads
// ("r", "rb") OpenToRead's.
File OpenFile(const std::string& path, const char* mode);
// Closes a stream that was written. False when any of it did not reach the file.
[[nodiscard]] bool CloseFile(File file);
// The next line with its line feed, if it has one; nothing at the end. As with fgets, a line of
// more than `limit` characters comes in pieces.
std::optional<std::string> ReadLine(std::FILE* file, size_t limit = SIZE_MAX);
// All that is left of a stream; nothing on a read error, when it is no regular file, or when more
// than `limit` bytes are left.
std::optional<std::string> ReadRest(std::FILE* file, size_t limit = SIZE_MAX);

// No file that is read whole may be larger.
inline constexpr size_t kMaxWholeFileSize = 409'600'000;

// kTooLarge: larger than the limit, or no regular file at all (a device or a pipe may never end).
// kNotText: a file that should be text holds a zero byte.
enum class FileError { kNone, kOpen, kTooLarge, kNoMemory, kRead, kWrite, kNotText };

struct ReadableFile {
  FileError error = FileError::kNone;  // kOpen or kTooLarge
  File file;
};
// Opens a regular file of at most `limit` bytes with an fopen mode that only reads. Anything else
// is refused before it is opened, so that opening it has no effect and no read can block.
ReadableFile OpenToRead(const std::string& path, const char* mode = "r",
                        size_t limit = kMaxWholeFileSize);

struct FileContent {
  FileError error = FileError::kNone;
  Buffer bytes;

  explicit operator bool() const { return error == FileError::kNone; }
};

// Reads a whole file. These and ReplaceFile log nothing; the caller has the words.
FileContent ReadWholeFile(const std::string& path, size_t limit = kMaxWholeFileSize);
std::optional<std::string> ReadTextFile(const std::string& path);
// Reads a whole text file of a format whose files are at most `limit` bytes; a zero byte in it is
// damage (kNotText).
FileContent ReadTextWithin(const std::string& path, size_t limit);

// Who may read a file that a writer creates; the umask may narrow it. kPrivate for a file that
// holds a key, a password or the encryption configuration.
enum class NewFileMode : mode_t { kShared = 0644, kPrivate = 0600 };

// Every writer writes regular files only, or the caller's own standard output or error
// ("/dev/stdout", "/dev/fd/2", "/proc/self/fd/1" ...), which are written as they are, or the null
// device. Anything else in the last part of a name, a link, a pipe or a device, is refused with a
// line on standard error, and nothing is opened that could block.

// Opens a file by an fopen mode that writes ("w", "a", "r+" and their "+" and "b" forms), as fopen
// would, except that only a regular file is opened and a new file gets `created`.
File OpenFileForWriting(const std::string& path, const char* mode,
                        NewFileMode created = NewFileMode::kShared);

// Says on standard error, once for each file, why it was not written after a writer failed with
// `error` (an errno value), unless a refusal of what stands there has been said. The writers below
// say it themselves; a caller of OpenFileForWriting whose file is the user's says it.
void TellNotWritten(const std::string& path, int error);
// Whether something a writer refuses stands at `path`: a link, dangling or not, or anything but a
// regular file. Then the writer's line for it is said, once for each file, as a refused write says
// it. Nothing there is no refusal.
bool RefusedAsWritten(const std::string& path);

// Creates or replaces a file, all or nothing: a temporary file in its folder, ".NAME.kavu.XXXXXX",
// with the old mode and owner or `created`, is renamed over it, so a failure leaves the old file
// and no other. What a killed writer left of such a file is removed first. kNone, kOpen (also for
// what is not a regular file) or kWrite.
[[nodiscard]] FileError ReplaceFile(const std::string& path, ByteView content,
                                    NewFileMode created = NewFileMode::kShared);
[[nodiscard]] FileError ReplaceFile(const std::string& path, std::string_view content,
                                    NewFileMode created = NewFileMode::kShared);
// The same for a file that the library finds by itself (its settings, the driver's files), which
// is trusted only when root or this user owns it and nobody else may write it: the replacement
// keeps no more of the old mode and owner than that. Another owner's file becomes this user's,
// without set-id bits, and write for the group and others goes.
[[nodiscard]] FileError ReplaceFoundFile(const std::string& path, ByteView content,
                                         NewFileMode created = NewFileMode::kShared);
[[nodiscard]] FileError ReplaceFoundFile(const std::string& path, std::string_view content,
                                         NewFileMode created = NewFileMode::kShared);
// ReplaceFoundFile with the temporary file named by the caller.
[[nodiscard]] FileError ReplaceFileThrough(const std::string& temporary, const std::string& path,
                                           ByteView content,
                                           NewFileMode created = NewFileMode::kShared);
// ReplaceFoundFile for a copy, which takes the mode and owner of `model` as far as a trusted file
// has them.
[[nodiscard]] FileError ReplaceFileLike(const std::string& path, ByteView content,
                                        const struct stat& model);

// 0; 1 when the file cannot be opened; 3 when it was not written whole.
int saveBufferToFile(ByteView content, const std::string& path);
// The same with an fopen mode, and traced.
int WriteBufferToFile(const std::string& path, const char* mode, ByteView content);

// A file open for reading and writing in `folder` that no name leads to, so that nothing of it
// outlives the process, whenever that ends; -1 with errno set.
int CreateScratchFile(const std::string& folder);

// Removes the temporary files that writers hold now, and lets no writer create another. Safe in a
// signal handler on any thread, the writer's own included.
void RemoveHeldTemporaries();
// The same for the thread that ends the process while writers may go on: it waits for a writer that
// is creating its temporary file, at most as long as that writer is held still. That thread alone
// may still replace files afterwards.
void EndTemporaries();

// Whether the path can be opened for reading.
bool isFileExists(const std::string& path);
// Whether the path is a regular file.
bool IsFileExist(const std::string& path);
// Whether anything stands at the path: a file of any type, or a link, even one that leads nowhere.
bool IsAnythingAt(const std::string& path);
bool isDirExists(const std::string& path);
// The names in a directory, "." and ".." included, in the system's order; nothing on failure.
std::optional<std::vector<std::string>> ListDirectory(const std::string& path);
// The process's working directory, when it can be read.
std::optional<std::string> WorkingDirectory();

struct FileSize {
  int status = 0;  // 1 when the file cannot be opened, 13 when it cannot be measured
  uint32_t size = 0;
};
FileSize getFileSize(const std::string& path);
// The size of an open file, whose position is kept; 0 for null.
size_t filesize(std::FILE* file);
// 0 when the file cannot be opened.
size_t GetBinaryFileSize(const std::string& path);

// Whether any byte is zero.
bool IsBinary(ByteView bytes);
// IsBinary of the file's first 8192 bytes as 1 or 0; -1 on a read error.
int FileBinary(std::FILE* file);

// The text after the last dot; nothing when there is none.
std::optional<std::string> GetFileExtension(std::string_view name);
// The text before the last dot, or all of it.
std::string GetFileNameNoExtension(std::string_view name);
// 0 when two extensions are equal whatever their case, else 140.
int CheckFileExtension(std::string_view first, std::string_view second);
// Whether the text after the last dot is `extension`, whatever its case.
bool HasExtension(std::string_view name, std::string_view extension);
// `path` with `prefix` put before the name of its file, so that it stays in its folder:
// "logs/a.dat" and "0_" give "logs/0_a.dat".
std::string PrefixFileName(std::string_view path, std::string_view prefix);
// <host><middle>_MMDDYYYY_hhmmss.<extension>, cut to `size` - 1 characters.
std::string BuildFileName(std::string_view middle, std::string_view extension,
                          size_t size = kMaxPathLength + 1);

// Copy a stream and convert its line ends. 0, or 15 when a write fails.
int ConvertDosFileToUnixFile(std::FILE* in, std::FILE* out, bool drop_every_return);
int ConvertUnixFileToDosFile(std::FILE* in, std::FILE* out, bool always);

// The core's own file services, which report through the core logger. 0 or -1.
int CoreCopyFile(const std::string& source, const std::string& destination);
// -17 when there is no memory.
int CoreReadFileToBuffer(Buffer& content, const std::string& path);
// Writes the file and reads it back.
int CoreSaveBufferToFile(ByteView content, const std::string& path);
// The path itself when it leads to something.
std::optional<std::string> CoreGetFullPathName(const std::string& path);

enum FileAccess : int {
  kAccessExists = 0,
  kAccessExecute = 1,
  kAccessWrite = 2,
  kAccessRead = 4,
  kAccessReadWrite = 6,
};
// `mode` when that access is granted, else -1.
int CoreGetFilePermission(const std::string& path, FileAccess mode);

}  // namespace kavu
