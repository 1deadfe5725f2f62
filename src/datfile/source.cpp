#include "datfile/source.h"

#include "frame/files.h"
#include "frame/status.h"

namespace kavu::datfile {
namespace {

int StatusOf(FileError error) {
  switch (error) {
    case FileError::kNone:
      return 0;
    case FileError::kOpen:
      return kCannotOpenFile;
    case FileError::kTooLarge:
    case FileError::kNotText:
      return kFileCorrupted;
    case FileError::kNoMemory:
      return kNoMemory;
    default:
      return kReadError;
  }
}

}  // namespace

Source Load(const std::string& path, const Dialect& dialect) {
  FileContent content = ReadTextWithin(path, dialect.largest_file);
  return {StatusOf(content.error), std::move(content.bytes)};
}

Source LoadImage(const std::string& path) {
  FileContent content = ReadWholeFile(path);
  return {StatusOf(content.error), std::move(content.bytes)};
}

}  // namespace kavu::datfile
