#include "support/images/components.h"

#include <numeric>

#include "frame/format.h"
#include "zdm/pci_ids.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::region;

constexpr size_t kBodySize = 4096;
constexpr size_t kBlock = 512;

// A PCI expansion ROM image: its header, and the PCI data structure that it points to.
constexpr uint16_t kRomSignature = 0x55AA;
constexpr size_t kRomBlocksAt = 2;
constexpr size_t kRomPcirPointerAt = 0x18;
constexpr size_t kPcirSizeAt = 0x0A;
constexpr uint16_t kPcirSize = 0x18;
constexpr size_t kPcirBlocksAt = 0x10;
constexpr size_t kPcirRevisionAt = 0x12;
constexpr size_t kPcirCodeTypeAt = 0x14;
constexpr size_t kPcirIndicatorAt = 0x15;
constexpr uint8_t kLastImage = 0x80;

// The cookie and the supported word of a short firmware header.
constexpr uint32_t kEdcCookie = 0x5555BBBB;
constexpr uint32_t kEdcSupported = 0x20000008;
constexpr uint32_t kMpiSupported = 0x10000008;

// The first words of the components that are known by them.
constexpr uint32_t kMpiConfigSignature = 0x5555AAAA;
constexpr uint32_t kNicFirmwareSignature = 0x40400003;
constexpr uint32_t kZoltPepConfigSignature = 0x5A4F4C49;
constexpr uint32_t kZoltPreloadSignature = 0x5A4F4C4A;
constexpr uint32_t kZoltBoardConfigSignature = 0x28464243;
constexpr uint32_t kZoltSerdesSignature = 0x28534C55;

// The converged chips' blocks that end in a signed trailer.
struct TrailerBlock {
  size_t size;
  uint32_t signature;
};
constexpr TrailerBlock kCrbInitBlock = {0x4000, 0x40400000};
constexpr TrailerBlock kPegTuneBlock = {0x20000, 0x40400001};
constexpr TrailerBlock kBootloaderBlock = {0x20000, 0x40400002};
constexpr size_t kTrailerSize = 32;

// A pattern behind `header_size` zero bytes.
Bytes Blank(size_t size, size_t header_size, Version version) {
  Bytes bytes = Pattern(size, version);
  ByteWriter(bytes).Clip(0, header_size).Fill(0);
  return bytes;
}

// Makes the block's words sum to 0 by the word at `at`.
void Seal(ByteWriter block, size_t at, Endian order = Endian::kLittle) {
  block.PutU32(at, 0);
  uint32_t sum = 0;
  for (size_t word = 0; word < block.size(); word += 4) sum += *block.Number(word, 4, order);
  block.PutNumber(at, 4, order, -sum);
}

void PutChars(ByteWriter bytes, size_t at, std::string_view text) {
  bytes.Put(at, ByteView::OfText(text));
}

void PutVersion(ByteWriter bytes, size_t at, Version version) {
  bytes.Put(at, ByteView(version).Clip(0, 3));
}

// The first `parts` parts, the least significant at `at`.
void PutVersionBackwards(ByteWriter bytes, size_t at, Version version, size_t parts) {
  for (size_t i = 0; i < parts; ++i) bytes.PutU8(at + i, version[parts - 1 - i]);
}

// The code of a chip to which an image may have been fitted before it meets this device.
uint8_t AcceptedChipCode(uint16_t device) {
  if (device == zdm::pci::kKtr2322) return 0x1D;
  return device == zdm::pci::kKtr6312 || device == zdm::pci::kKtr6322 ? 0x1F : 0x41;
}

void AddBiosFields(ByteWriter bios, const RomImage& image) {
  PutChars(bios, 9, Format("%04X", image.device));
  bios.PutU8(20, AcceptedChipCode(image.device));
  PutChars(bios, 28, "SVID");
  if (image.common) PutChars(bios, 64, "MODL");
  PutChars(bios, 0x100, "MEKTR ");  // the defaults block that an update preserves
}

Bytes MakeRomImage(const RomImage& image, bool last) {
  Bytes bytes = Blank(kRomImageSize, 0x100, image.version);
  const ByteWriter rom(bytes);
  rom.PutBe16(0, kRomSignature);
  rom.PutU8(kRomBlocksAt, kRomImageSize / kBlock);
  rom.PutU16(kRomPcirPointerAt, kRomPcirAt);
  if (image.kind == RomKind::kBios) AddBiosFields(rom, image);

  const ByteWriter pcir = rom.Clip(kRomPcirAt);
  PutChars(pcir, 0, "PCIR");
  pcir.PutU16(4, image.vendor);
  pcir.PutU16(6, image.device);
  pcir.PutU16(kPcirSizeAt, kPcirSize);
  pcir.PutU16(kPcirBlocksAt, kRomImageSize / kBlock);
  PutVersionBackwards(pcir, kPcirRevisionAt, image.version, 2);
  pcir.PutU8(kPcirCodeTypeAt, static_cast<uint8_t>(image.kind));
  pcir.PutU8(kPcirIndicatorAt, last ? kLastImage : 0);
  bytes.back() = -std::accumulate(bytes.begin(), bytes.end() - 1, 0);
  return bytes;
}

// Splits firmware into two sealed halves.
void MakeSegments(ByteWriter firmware) {
  const size_t size = firmware.size() / 2;
  for (const ByteWriter segment : {firmware.Clip(0, size), firmware.Clip(size)}) {
    segment.PutBe32(12, size / 4);
    Seal(segment, size - 4, Endian::kBig);
  }
}

Bytes ShortHeaderFirmware(uint32_t cookie, uint32_t supported, Version version) {
  Bytes bytes = Blank(kBodySize, 36, version);
  const ByteWriter firmware(bytes);
  firmware.PutU32(0, cookie);
  PutVersion(firmware, 17, version);
  firmware.PutBe32(32, supported);
  return bytes;
}

void MakeConfigBlock(ByteWriter block, uint32_t signature, Version version) {
  block.Fill(0);
  block.PutU32(0, signature);
  PutVersionBackwards(block, 4, version, 4);
  block.PutU32(12, block.size() / 4);
  Seal(block, 8);
}

}  // namespace

Bytes Pattern(size_t size, Version version) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), std::accumulate(version.begin(), version.end(), 0));
  return bytes;
}

Bytes RomChain(const std::vector<RomImage>& images) {
  Bytes chain;
  for (const RomImage& image : images) {
    const Bytes bytes = MakeRomImage(image, &image == &images.back());
    chain.insert(chain.end(), bytes.begin(), bytes.end());
  }
  return chain;
}

Bytes BootCode(uint16_t device, Version version, uint16_t vendor) {
  std::vector<RomImage> images;
  for (const RomKind kind : {RomKind::kBios, RomKind::kFcode, RomKind::kEfi}) {
    images.push_back({.kind = kind, .device = device, .version = version, .vendor = vendor});
    ++version[1];
  }
  return RomChain(images);
}

Bytes LayoutLocator() {
  Bytes locator(16);
  PutChars(locator, 0, "XFLT");
  return locator;
}

Bytes RiscFirmware(uint16_t device, uint32_t supported, Version version) {
  Bytes bytes = Blank(kBodySize, 120, version);
  const ByteWriter firmware(bytes);
  for (size_t i = 0; i < 3; ++i) firmware.PutBe32(16 + 4 * i, version[i]);
  firmware.PutBe32(28, 0x00D0);  // the attributes, and below their extension
  firmware.PutBe32(32, supported);
  firmware.PutBe32(36, 0x0001);
  PutChars(firmware, 77, Format("KTR%02Xxx Firmware", device >> 8));
  MakeSegments(firmware);
  return bytes;
}

Bytes TolvaFirmware(Version version) {
  Bytes bytes = Blank(kBodySize, 140, version);
  PutVersionBackwards(bytes, 8, version, 3);
  PutChars(bytes, 82, "Tolva Firmware");
  MakeSegments(bytes);
  return bytes;
}

Bytes EdcFirmware(Version version) {
  return ShortHeaderFirmware(kEdcCookie, kEdcSupported, version);
}

Bytes GlennorMpiFirmware(Version version) { return ShortHeaderFirmware(0, kMpiSupported, version); }

Bytes MpiConfig(Version version) {
  Bytes bytes(kBodySize);
  const ByteWriter config = ByteWriter(bytes).Clip(0, 1280);
  config.PutU32(0, kMpiConfigSignature);
  config.PutU32(8, 32);
  config.PutU32(12, config.size() - 32);
  PutVersionBackwards(config, 28, version, 3);
  Seal(config, 4);
  return bytes;
}

Bytes TrailerSigned(uint32_t region, Version version) {
  const TrailerBlock& block = region == kCrbInit   ? kCrbInitBlock
                              : region == kPegTune ? kPegTuneBlock
                                                   : kBootloaderBlock;
  Bytes bytes = Pattern(block.size, version);
  const ByteWriter trailer = ByteWriter(bytes).Clip(bytes.size() - kTrailerSize);
  trailer.PutU32(0, block.signature);
  PutVersion(trailer, 4, version);
  Seal(bytes, bytes.size() - 4);
  return bytes;
}

Bytes NicFirmware(Version version) {
  Bytes bytes = Blank(kBodySize, 16, version);
  const ByteWriter firmware(bytes);
  firmware.PutU32(0, kNicFirmwareSignature);
  PutVersion(firmware, 4, version);
  firmware.PutU32(12, firmware.size());
  Seal(firmware, 8);
  return bytes;
}

Bytes PepCode(Version version) {
  Bytes bytes = Blank(kBodySize, 80, version);
  PutVersionBackwards(bytes, 76, version, 4);
  return bytes;
}

Bytes ConfigBlock(uint32_t region, Version version) {
  constexpr size_t kSize = 512;
  constexpr size_t kSerdesAt = 0x1200;
  if (region != kFcBoardConfig) {
    Bytes bytes(kSize);
    MakeConfigBlock(bytes,
                    region == kFirmwarePreload ? kZoltPreloadSignature : kZoltPepConfigSignature,
                    version);
    return bytes;
  }
  Bytes bytes(kSerdesAt + kSize);
  MakeConfigBlock(ByteWriter(bytes).Clip(0, kSerdesAt), kZoltBoardConfigSignature, version);
  MakeConfigBlock(ByteWriter(bytes).Clip(kSerdesAt), kZoltSerdesSignature, version);
  return bytes;
}

Bytes SignatureBlock(Version version) {
  constexpr uint32_t kMark = 0x534B3830;
  Bytes bytes = Blank(392, 16, version);
  const ByteWriter block(bytes);
  block.PutU32(0, kMark);
  PutVersionBackwards(block, 5, version, 3);
  block.PutU32(12, block.size());
  block.PutU32(388, kMark);
  Seal(block, 8);
  return bytes;
}

}  // namespace kavu::test
