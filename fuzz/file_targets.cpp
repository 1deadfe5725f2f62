// Targets for image files and option ROM files, as the update and the ROM tools read them.
#include "flash/image_file.h"
#include "flash/legacy/rom_tools.h"
#include "frame/buffer.h"
#include "target.h"

namespace kavu::fuzz {
namespace {

// The file is read whole and exactly, or refused with nothing in hand.
void ImageFile(ByteView file) {
  Buffer read;
  const std::optional<Outcome> failure = ReadImageFile(FileWith(file), read);
  if (failure) {
    if (!read.empty()) Broken("a refused image file left bytes behind");
    if (!file.empty() && failure->result == 0) Broken("a refused image file without a result");
    return;
  }
  if (read.view() != file) Broken("the image read is not the file");
  if (const std::optional<ByteView> image = ImageInPackage(read.view())) {
    if (image->data() < read.view().data() || image->end() > read.view().end())
      Broken("the image of a package lies outside the file");
  }
}
const Registration kImageFile({"image_file", ImageFile});

void RomTools(ByteView chain) {
  ReadImagePciHeader(chain);
  scanOptionROMFile(FileWith(chain));
}
const Registration kRomTools({"rom_tools", RomTools});

}  // namespace
}  // namespace kavu::fuzz
