// None of this is code that could run: each component is only its header, version and checksum.
#include "sim/firmware.h"

#include <cstdio>

#include "sim/nvram.h"
#include "zdm/pci_ids.h"

namespace sim {
namespace {

namespace region = zdm::region;

zdm::Version ParseVersion(const std::string& text) {
  zdm::Version version{};
  std::sscanf(text.c_str(), "%hhu.%hhu.%hhu", &version.major, &version.minor, &version.sub);
  return version;
}

void PutVersion(Bytes& bytes, size_t offset, zdm::Version version) {
  Put(bytes, offset, std::array{version.major, version.minor, version.sub});
}

// Stores a version whose major number is at `offset`, with the lesser ones before it.
void PutVersionBackwards(Bytes& bytes, size_t offset, zdm::Version version) {
  Put(bytes, offset - 2, std::array{version.sub, version.minor, version.major});
}

// The chain of PCI expansion ROM images.
constexpr uint16_t kRomSignature = 0x55AA;  // the bytes 55 AA
constexpr size_t kRomBlocksAt = 2;
constexpr size_t kRomBlock = 512;
constexpr size_t kRomImageSize = 4 * kRomBlock;
constexpr size_t kRomDataPointerAt = 0x18;
constexpr size_t kRomSubsystemAt = 0x1C;
constexpr size_t kRomDataAt = 0x60;  // after the model name, which fitting rewrites
constexpr size_t kRomDefaultNvramAt = 0x100;
constexpr size_t kDataLengthAt = 0x10;
constexpr size_t kDataRevisionAt = 0x12;
constexpr size_t kDataCodeTypeAt = 0x14;
constexpr size_t kDataLastAt = 0x15;
constexpr uint8_t kLastImage = 0x80;
constexpr uint8_t kCodeBios = 0;
constexpr uint8_t kCodeFcode = 1;
constexpr uint8_t kCodeEfi = 3;

Bytes MakeRomImage(const Card& card, uint8_t code_type, zdm::Version version) {
  Bytes image;
  PutBig(image, 0, 2, kRomSignature);
  PutLittle(image, kRomBlocksAt, 1, kRomImageSize / kRomBlock);
  PutLittle(image, kRomDataPointerAt, 2, kRomDataAt);
  Put(image, kRomDataAt, BytesOf("PCIR"));
  PutLittle(image, kRomDataAt + 4, 2, zdm::pci::kVendor);
  PutLittle(image, kRomDataAt + 6, 2, card.chip.device_id);
  PutLittle(image, kRomDataAt + kDataLengthAt, 2, kRomImageSize / kRomBlock);
  Put(image, kRomDataAt + kDataRevisionAt, std::array{version.minor, version.major, code_type});
  PutLittle(image, kRomDataAt + kDataLastAt, 1, code_type == kCodeEfi ? kLastImage : 0);
  if (code_type == kCodeBios) {
    Put(image, kRomSubsystemAt, BytesOf("SVID"));
    PutLittle(image, kRomSubsystemAt + 4, 2, card.subsystem_device_id);
    Put(image, kRomDefaultNvramAt, BytesOf("ME"));
    Put(image, kRomDefaultNvramAt + 2, DefaultNvram(card, 1));
  }
  Seal(image, kRomImageSize - 1, 1);
  return image;
}

Bytes MakeBootCode(const Card& card, uint32_t) {
  Bytes chain = MakeRomImage(card, kCodeBios, FactoryVersion(card, "bios"));
  Append(chain, MakeRomImage(card, kCodeFcode, FactoryVersion(card, "fcode")));
  Append(chain, MakeRomImage(card, kCodeEfi, FactoryVersion(card, "efi")));
  return chain;
}

void DescribeBootCode(ByteSpan chain, zdm::NodeProperty& property) {
  for (size_t at = 0; Big(chain, at, 2) == kRomSignature;) {
    const size_t data = at + Little(chain, at + kRomDataPointerAt, 2);
    const zdm::Version version{
        .major = static_cast<uint8_t>(Little(chain, data + kDataRevisionAt + 1, 1)),
        .minor = static_cast<uint8_t>(Little(chain, data + kDataRevisionAt, 1))};
    const uint64_t code_type = Little(chain, data + kDataCodeTypeAt, 1);
    if (code_type == kCodeBios) {
      property.flash_flags |= zdm::kFlashHasBios;
      SetText(property.bios_version, Format("%u.%02u", version.major, version.minor));
    } else if (code_type == kCodeFcode) {
      property.flash_flags |= zdm::kFlashHasFcode;
      property.fcode = version;
    } else if (code_type == kCodeEfi) {
      property.flash_flags |= zdm::kFlashHasEfi;
      property.efi = version;
    }
    const size_t length = Little(chain, data + kDataLengthAt, 2) * kRomBlock;
    if (length == 0 || (Little(chain, data + kDataLastAt, 1) & kLastImage)) break;
    at += length;
  }
}

// RISC and MPI firmware begins with big-endian words; PEP code and soft ROMs have a version byte.
constexpr size_t kFirmwareHeaderSize = 120;
constexpr size_t kFirmwareVersionAt = 16;
constexpr size_t kPepVersionAt = 79;
constexpr size_t kMultibootBlockAt = 0x3FFC0;

Bytes MakeFirmware(const Card& card, uint32_t code) {
  const bool mpi = PrimaryCopy(code) != region::kRiscFirmware && code != region::kFcoeFirmware;
  const zdm::Version version = FactoryVersion(card, mpi ? "mpi" : "firmware");
  Bytes bytes(kFirmwareHeaderSize);
  PutBig(bytes, kFirmwareVersionAt, 4, version.major);
  PutBig(bytes, kFirmwareVersionAt + 4, 4, version.minor);
  PutBig(bytes, kFirmwareVersionAt + 8, 4, version.sub);
  if (card.chip.family == Family::k8G) {
    Put(bytes, kMultibootBlockAt, BytesOf("XMBV"));
    PutVersion(bytes, kMultibootBlockAt + 4, FactoryVersion(card, "multiboot"));
  }
  return bytes;
}

Bytes MakePepCode(const Card& card, uint32_t code) {
  Bytes bytes(kFirmwareHeaderSize);
  const bool firmware = PrimaryCopy(code) == region::kPepFirmware;
  PutVersionBackwards(bytes, kPepVersionAt, FactoryVersion(card, firmware ? "pep" : "soft_rom"));
  return bytes;
}

// The head that all configuration tables share, without any settings behind it.
Bytes MakeTable(const Card& card, uint32_t code) {
  constexpr uint32_t kFennoPepSignature = 0x5F4C545F;
  constexpr uint32_t kZoltPepSignature = 0x5A4F4C49;
  constexpr size_t kTableVersionAt = 7;
  constexpr size_t kSubsystemAt = 16;
  constexpr size_t kChecksumAt = 60;
  Bytes bytes;
  if (PrimaryCopy(code) == region::kPepBoardConfig) {
    PutLittle(bytes, 0, 4,
              card.chip.family == Family::kZolt ? kZoltPepSignature : kFennoPepSignature);
  }
  PutVersionBackwards(bytes, kTableVersionAt, FactoryVersion(card, "tables"));
  PutLittle(bytes, kSubsystemAt, 2, card.subsystem_vendor_id);
  PutLittle(bytes, kSubsystemAt + 2, 2, card.subsystem_device_id);
  Seal(bytes, kChecksumAt, 4);
  return bytes;
}

// The tuning blocks of the converged chips end in a trailer: a signature and a version.
constexpr struct TuningBlock {
  size_t size;
  uint32_t signature;
} kCrbInitBlock = {0x4000, 0x40400000}, kPegTuneBlock = {0x20000, 0x40400001};
constexpr size_t kTuningTrailerSize = 32;
constexpr size_t kTuningVersionAt = 4;  // in the trailer

Bytes MakeTuningBlock(const Card& card, uint32_t code) {
  const TuningBlock& block = code == region::kCrbInit ? kCrbInitBlock : kPegTuneBlock;
  const size_t trailer = block.size - kTuningTrailerSize;
  Bytes bytes;
  PutLittle(bytes, trailer, 4, block.signature);
  PutVersion(bytes, trailer + kTuningVersionAt, FactoryVersion(card, "tables"));
  Seal(bytes, block.size - 4, 4);
  return bytes;
}

Bytes MakeMemoBlock(const Card& card, uint32_t) {
  Bytes block(48);
  Put(block, 0, BytesOf("FMBS"));
  PutLittle(block, 4, 4, block.size() / 4);
  PutLittle(block, 8, 4, 3);  // the version of the block
  PutVersion(block, 16, FactoryVersion(card, "family"));
  PutVersion(block, 20, FactoryVersion(card, "multiboot"));
  Put(block, 24, BytesOf("20220314"));  // the build date
  Put(block, 32, BytesOf("VFAB"));      // written by the manufacturing tool,
  PutLittle(block, 36, 2, 2022);        // on 5 April 2022 at 09:30:00,
  Put(block, 38, Bytes{4, 5, 9, 30, 0});
  PutVersion(block, 44, {1, 4, 0});  // in its version 1.4
  Seal(block, 12, 4);
  return block;
}

Bytes MakeLayoutTable(const Card& card, uint32_t) {
  constexpr size_t kHeaderSize = 8;
  constexpr size_t kEntrySize = 16;
  Bytes table;
  PutLittle(table, 0, 2, card.spec["flash"]["layout_version"].Number(1));
  size_t at = kHeaderSize;
  uint32_t offset = 0;
  for (const auto& [code, size] : FlashLayout(card)) {
    PutLittle(table, at, 1, code);
    PutLittle(table, at + 4, 4, size);
    PutLittle(table, at + 8, 4, offset);
    at += kEntrySize;
    offset += size;
  }
  PutLittle(table, 2, 2, at - kHeaderSize);
  table.resize(at + kEntrySize);  // the checksum covers one entry more than there are
  Seal(table, 4, 2);
  return table;
}

const FactoryContents kComponents[] = {
    {{region::kBootCode, region::kFcoeBootCode}, MakeBootCode},
    {{region::kRiscFirmware, region::kFcoeFirmware, region::kMpiFirmware,
      region::kExtendedMpiFirmware},
     MakeFirmware},
    {{region::kPepFirmware, region::kPepSoftRom, region::kMpiSoftRom, region::kFcSoftRom},
     MakePepCode},
    {{region::kCrbInit, region::kPegTune}, MakeTuningBlock},
    {{region::kMemoBlock, region::kKesraMemoBlock}, MakeMemoBlock},
    {{region::kFlashLayout}, MakeLayoutTable},
    {{region::kPepBoardConfig, region::kPcieSerdes}, MakeTable, FactoryContents::kStopgap},
};

// Sets `flag` and takes the version from the bytes at three offsets, unless the region is erased.
void DescribeComponent(const Flash& flash, uint32_t code, std::array<size_t, 3> at, uint8_t flag,
                       zdm::Version& version, zdm::NodeProperty& property) {
  const Bytes header = flash.Read(flash.ActiveCopy(code), kFirmwareHeaderSize);
  if (header == Bytes(kFirmwareHeaderSize, kErased)) return;
  version = {header[at[0]], header[at[1]], header[at[2]]};
  property.flash_flags |= flag;
}

}  // namespace

zdm::Version FactoryVersion(const Card& card, std::string_view component) {
  constexpr std::pair<std::string_view, zdm::Version> kVersions[] = {
      {"bios", {3, 62}},     {"fcode", {4, 11}},      {"efi", {7, 19}},
      {"mpi", {3, 3, 5}},    {"pep", {3, 1, 43}},     {"soft_rom", {2, 0, 14}},
      {"tables", {1, 2, 3}}, {"family", {15, 30, 5}}, {"multiboot", {2, 6, 18}},
  };
  zdm::Version fallback = ParseVersion(card.chip.firmware);
  for (const auto& [name, version] : kVersions) {
    if (name == component) fallback = version;
  }
  return ReadVersion(card.spec["versions"][component], fallback);
}

zdm::Version ReadVersion(const Value& value, zdm::Version fallback) {
  return value ? ParseVersion(value.Text()) : fallback;
}

std::string VersionText(zdm::Version version) {
  return Format("%u.%02u.%02u", version.major, version.minor, version.sub);
}

void DescribeFlash(const Port& port, zdm::NodeProperty& property) {
  constexpr std::array<size_t, 3> kInWords = {kFirmwareVersionAt + 3, kFirmwareVersionAt + 7,
                                              kFirmwareVersionAt + 11};
  constexpr std::array<size_t, 3> kBackwards = {kPepVersionAt, kPepVersionAt - 1,
                                                kPepVersionAt - 2};
  constexpr size_t kLongestChain = 0x40000;
  const Flash flash(port);
  const Chip& chip = port.card->chip;
  const bool fcoe = chip.converged && chip.family >= Family::kKesra;
  DescribeBootCode(
      flash.Read(flash.ActiveCopy(fcoe ? region::kFcoeBootCode : region::kBootCode), kLongestChain),
      property);
  if (chip.family == Family::k2G) return;
  DescribeComponent(flash, fcoe ? region::kFcoeFirmware : region::kRiscFirmware, kInWords,
                    zdm::kFlashHasFirmware, property.flash_firmware, property);
  if (chip.family < Family::kFenno) return;
  DescribeComponent(flash, region::kMpiFirmware, kInWords, zdm::kFlashHasMpi, property.flash_mpi,
                    property);
  DescribeComponent(flash, region::kPepFirmware, kBackwards, zdm::kFlashHasPep, property.flash_pep,
                    property);
}

}  // namespace sim
