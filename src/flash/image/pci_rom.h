// PCI expansion-ROM image chains, the form in which boot code is kept in files and in flash.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "adapter/rom_layout.h"
#include "frame/bytes.h"

namespace kavu {

// The PCI data structure of one image.
struct PciDataStructure {
  uint16_t vendor_id = 0;
  uint16_t device_id = 0;
  uint16_t data_length = 0;
  uint16_t image_blocks = 0;
  uint8_t revision_major = 0;
  uint8_t revision_minor = 0;
  CodeType code_type = CodeType::kBios;
  uint8_t indicator = 0;
};

// Whether the image ends its chain.
bool IsLastImage(const PciDataStructure& pcir);
// The length of the image in bytes.
inline size_t GetImageLength(const PciDataStructure& pcir) {
  return pcir.image_blocks * kRomBlockSize;
}
// The length of the data structure itself.
inline size_t GetDataLength(const PciDataStructure& pcir) { return pcir.data_length; }
// Whether the image carries the adapter maker's vendor id.
bool IsVendorImage(const PciDataStructure& pcir);
// False for VPD data and chip firmware, which some chains carry between their boot images.
bool IsDriverImage(const PciDataStructure& pcir);
inline bool IsBiosImage(const PciDataStructure& pcir) { return pcir.code_type == CodeType::kBios; }
inline bool IsFcodeImage(const PciDataStructure& pcir) {
  return pcir.code_type == CodeType::kFcode;
}
inline bool IsPXEImage(const PciDataStructure& pcir) { return pcir.code_type == CodeType::kPxe; }
inline bool IsEfiImage(const PciDataStructure& pcir) { return pcir.code_type == CodeType::kEfi; }
// Traces the data structure of the image with this number in its chain.
void PrintDataStructure(const PciDataStructure& pcir, int number);

// The value of a two-byte header field, which PCI keeps little-endian. A narrower width reads the
// two bytes big-endian; a wider one is not supported and gives 0, as does a field past the end.
uint16_t cvpci_chg_endian(ByteView field, size_t width);

// Whether `buffer` starts with `signature`.
inline bool CompareSignature(ByteView buffer, std::string_view signature) {
  return buffer.Matches(0, signature);
}
// Where the ROM header at the start of `image` puts the data structure; 0 if it is cut short.
size_t GetDataOffset(ByteView image);
// The data structure of the image at the start of `image`, if it has both signatures.
std::optional<PciDataStructure> ReadPciDataStructure(ByteView image);
// The same for a boot image alone: a driver image of one of the four code types.
std::optional<PciDataStructure> GetHeaderAndData(ByteView image);
// The data structure of the image at `offset` in a file, or why there is none.
struct FileImageHeader {
  std::optional<PciDataStructure> pcir;
  const char* failure = nullptr;
};
FileImageHeader ReadFileImageHeader(std::FILE* file, long offset);
// The same, which logs why when there is none.
std::optional<PciDataStructure> GetFileImageHeader(std::FILE* file, long offset);

// Whether `image` starts with a boot image, tracing each stage of the test.
bool IsThisPciImage(ByteView image);
// These ask for the two signatures only, and answer 0 or false without them.
size_t ImageSectorLength(ByteView image);
bool IsThisLastImage(ByteView image);
bool IsThisBiosImage(ByteView image);
bool IsThisFcodeImage(ByteView image);
bool IsThisEFIImage(ByteView image);
bool IsThisPXEImage(ByteView image);

// One image of a chain.
struct PciImage {
  int number = 0;
  size_t offset = 0;
  PciDataStructure pcir;
};

// Which images a chain may be made of.
enum class ChainOf { kBootImages, kBootImagesUntraced, kAnyImages };

// Visits the images of a chain. It always ends, and every image it gives lies inside the buffer.
//   PciChainWalk walk(chain);
//   while (const auto image = walk.Next()) ...
//   if (!walk.complete()) ...
class PciChainWalk {
 public:
  explicit PciChainWalk(ByteView chain, ChainOf members = ChainOf::kBootImages)
      : chain_(chain), members_(members) {}

  // The next image; nothing after the last one and where the chain is broken.
  std::optional<PciImage> Next();
  // Whether the image marked as the last has been reached.
  bool complete() const { return complete_; }
  // The offset just past the images given so far.
  size_t end() const { return offset_; }

 private:
  ByteView chain_;
  ChainOf members_;
  size_t offset_ = 0;
  int number_ = 0;
  bool complete_ = false;
};

// The offset just past the last image of a chain of boot images; nothing if it is broken.
std::optional<size_t> GetBootCodeEnd(ByteView chain);

}  // namespace kavu
