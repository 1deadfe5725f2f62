#include "flash/legacy/rom_tools.h"

#include "flash/image/pci_rom.h"
#include "flash/legacy/validation.h"
#include "flash/update_status.h"
#include "frame/files.h"
#include "frame/log.h"

namespace kavu {
namespace {

void LogImage(const PciImage& image) {
  const int start = static_cast<int>(image.offset);
  const int length = static_cast<int>(GetImageLength(image.pcir));
  PrintDataStructure(image.pcir, image.number);
  CoreTrace("Image length is: 0x%x (%d)", length, length);
  CoreTrace("Boot code address is: 0x%x (%d)", start, start);
  if (IsLastImage(image.pcir))
    CoreTrace("FW address is: 0x%x (%d)", start + length, start + length);
}

}  // namespace

int scanOptionROMFile(const std::string& path) {
  const File file = OpenFile(path, "rb");
  if (!file) return kCannotOpenFile;
  PciImage image;
  while (true) {
    const FileImageHeader header = ReadFileImageHeader(file.get(), static_cast<long>(image.offset));
    // A chain that ends before its last image says where it stopped.
    if (header.failure != nullptr) {
      CoreLogMessage(kLogError, "%s", header.failure);
      break;
    }
    image.pcir = *header.pcir;
    LogImage(image);
    if (IsLastImage(image.pcir) || GetImageLength(image.pcir) == 0) break;
    image.offset += GetImageLength(image.pcir);
    ++image.number;
  }
  return kOk;
}

int ReadImagePciHeader(ByteView chain) {
  PciChainWalk walk(chain, ChainOf::kAnyImages);
  while (const auto image = walk.Next()) LogImage(*image);
  return walk.complete() ? kOk : BrokenChainResult(chain.Clip(walk.end()));
}

int dumpFlashBufferToFile(ByteWriter buffer, const std::string& path) {
  if (ReplaceFile(path, buffer) != FileError::kNone) return kFlashNotSaved;
  buffer.Fill(0);
  const FileContent written = ReadWholeFile(path);
  if (!written) return kCannotOpenFile;
  buffer.Put(0, written.bytes.view().Clip(0, buffer.size()));
  return kOk;
}

}  // namespace kavu
