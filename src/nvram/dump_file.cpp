#include "nvram/dump_file.h"

#include "frame/console.h"
#include "frame/files.h"
#include "frame/status.h"

namespace kavu {

int DumpToFile(ByteView bytes, const std::string& path) {
  if (ReplaceFile(path, bytes) != FileError::kNone) {
    Trace("Unable to open file '%s' for writing!", path.c_str());
    return kCannotOpenFile;
  }
  const FileContent saved = ReadWholeFile(path, bytes.size());
  if (saved.error == FileError::kOpen) {
    vumoPrint("Unable to open file '%s' for reading!", path.c_str());
  }
  return saved && saved.bytes.view() == bytes ? 0 : kReadError;
}

}  // namespace kavu
