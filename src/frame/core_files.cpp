// The core's own file services of files.h.
#include <unistd.h>

#include <algorithm>

#include "frame/files.h"
#include "frame/log.h"

namespace kavu {
namespace {

constexpr int kCoreOutOfMemory = -17;

int ReportedSize(const std::string& path) {
  return static_cast<int>(std::min<size_t>(GetBinaryFileSize(path), INT32_MAX));
}

int TestAccess(const std::string& path, FileAccess mode) {
  static_assert(kAccessExists == F_OK && kAccessExecute == X_OK && kAccessWrite == W_OK &&
                kAccessRead == R_OK);
  if (!CoreGetFullPathName(path)) {
    CoreTrace("CoreGetFilePermission: File %s not found!", path.c_str());
    return -1;
  }
  switch (mode) {
    case kAccessExists:
    case kAccessExecute:
    case kAccessWrite:
    case kAccessRead:
    case kAccessReadWrite:
      return access(path.c_str(), mode) == 0 ? mode : -1;
  }
  CoreTrace("CoreGetFilePermission: Unknown access mode!");
  return -1;
}

}  // namespace

int CoreCopyFile(const std::string& source, const std::string& destination) {
  const FileContent content = ReadWholeFile(source);
  if (content.error == FileError::kOpen) {
    CoreTrace("CoreCopyFile: Could not open file %s  !", source.c_str());
  } else if (content.error == FileError::kTooLarge) {
    CoreTrace("CoreCopyFile: read file %s length %d too long!", source.c_str(),
              ReportedSize(source));
  } else if (!content) {
    CoreTrace("CoreCopyFile: Failed to read the %s file!", source.c_str());
  }
  if (!content) return -1;

  const FileError error = ReplaceFile(destination, content.bytes.view());
  if (error == FileError::kOpen) {
    CoreTrace("CoreCopyFile: Could not open file %s!", destination.c_str());
    return -1;
  }
  const bool copied = error == FileError::kNone;
  CoreTrace("CoreCopyFile: totalBytes %d bytes",
            copied ? static_cast<int>(content.bytes.size()) : 0);
  return copied ? 0 : -1;
}

int CoreReadFileToBuffer(Buffer& content, const std::string& path) {
  FileContent file = ReadWholeFile(path);
  switch (file.error) {
    case FileError::kNone:
      content = std::move(file.bytes);
      return 0;
    case FileError::kOpen:
      CoreTrace("CoreGetDumpFile: Could not open file %s!", path.c_str());
      return -1;
    case FileError::kTooLarge:
      CoreTrace("CoreReadFileToBuffer: Read file %s length %d too long!", path.c_str(),
                ReportedSize(path));
      return -1;
    case FileError::kNoMemory:
      CoreTrace("CoreReadFileToBuffer: Out of Memory.");
      return kCoreOutOfMemory;
    default:
      CoreTrace("Failed to read the %s file!", path.c_str());
      return -1;
  }
}

int CoreSaveBufferToFile(ByteView content, const std::string& path) {
  if (ReplaceFile(path, content) != FileError::kNone) return -1;
  const FileContent saved = ReadWholeFile(path, content.size());
  return saved && saved.bytes.view() == content ? 0 : -1;
}

std::optional<std::string> CoreGetFullPathName(const std::string& path) {
  if (access(path.c_str(), F_OK) != 0) return std::nullopt;
  return path;
}

int CoreGetFilePermission(const std::string& path, FileAccess mode) {
  const int result = TestAccess(path, mode);
  CoreTrace("CoreGetFilePermission: return %d", result);
  return result;
}

}  // namespace kavu
