#include "flash/image/pci_rom.h"

#include <array>

#include "frame/log.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

constexpr size_t kFileRecordSize = 32;
constexpr size_t kFieldWidth = sizeof(uint16_t);

using NameTable = std::array<const char*, 4>;
constexpr NameTable kDeviceNames = {"", "(VPD data)", "(2200 firmware)", "(2300 firmware)"};
constexpr NameTable kCodeTypeNames = {"(Intel X86 PC compatible)", "(PCI Open firmware)",
                                      "(PA-RISC)", "(EFI driver)"};

const char* NameOf(const NameTable& names, size_t value) {
  return value < names.size() ? names[value] : "";
}

std::optional<PciDataStructure> DecodeDataStructure(ByteView data) {
  if (!CompareSignature(data, kPcirSignature) || !data.Has(kPcirIndicator, 1)) return std::nullopt;
  const auto field = [data](size_t at) { return cvpci_chg_endian(data.Clip(at), kFieldWidth); };
  return PciDataStructure{.vendor_id = field(kPcirVendorId),
                          .device_id = field(kPcirDeviceId),
                          .data_length = field(kPcirDataLength),
                          .image_blocks = field(kPcirImageLength),
                          .revision_major = *data.U8(kPcirRevisionMajor),
                          .revision_minor = *data.U8(kPcirRevisionMinor),
                          .code_type = CodeType{*data.U8(kPcirCodeType)},
                          .indicator = *data.U8(kPcirIndicator)};
}

// The two records of an image that a file is read for, and why a read of each may fail.
struct FileRecord {
  std::string_view signature;
  size_t needed;  // the bytes that the file must have of it
  const char* unwound;
  const char* unread;
  const char* unrecognized;
};
constexpr FileRecord kRomHeader = {
    kRomSignature, kRomDataOffset + kFieldWidth, "Failed to wind file to header!",
    "Failed to read header from file!", "Failed to recognize header signature!"};
constexpr FileRecord kDataStructure = {kPcirSignature, kPcirSize, "Failed to wind file to data!",
                                       "Failed to read data from file!",
                                       "Failed to recognize data signature!"};

// Reads a record as far as the file has it, so that one that ends inside the file is read also
// when it lies in the file's last bytes. Null, or why not.
const char* ReadFileRecord(std::FILE* file, long offset, const FileRecord& what,
                           ByteWriter record) {
  record.Fill(0);
  if (std::fseek(file, offset, SEEK_SET) != 0) return what.unwound;
  if (std::fread(record.data(), 1, record.size(), file) < what.needed) return what.unread;
  if (!CompareSignature(record, what.signature)) return what.unrecognized;
  return nullptr;
}

bool Holds(ByteView image, bool (*predicate)(const PciDataStructure&)) {
  const auto pcir = ReadPciDataStructure(image);
  return pcir && predicate(*pcir);
}

}  // namespace

bool IsLastImage(const PciDataStructure& pcir) { return (pcir.indicator & kLastImageBit) != 0; }

bool IsVendorImage(const PciDataStructure& pcir) { return pcir.vendor_id == zdm::pci::kVendor; }

bool IsDriverImage(const PciDataStructure& pcir) {
  return pcir.device_id == 0 || pcir.device_id >= kDeviceNames.size();
}

void PrintDataStructure(const PciDataStructure& pcir, int number) {
  const auto code_type = static_cast<unsigned>(pcir.code_type);
  Trace("Image %d  %s", number, IsLastImage(pcir) ? "(Last)" : "(More)");
  Trace("Signature %.4s", kPcirSignature.data());
  Trace("Vendor Id %04X", pcir.vendor_id);
  Trace("Device Id %04X %s", pcir.device_id, NameOf(kDeviceNames, pcir.device_id));
  Trace("Revision  %02d.%02d", pcir.revision_major, pcir.revision_minor);
  Trace("Length    %zu bytes", GetImageLength(pcir));
  Trace("Code Type %02x  %s", code_type, NameOf(kCodeTypeNames, code_type));
}

uint16_t cvpci_chg_endian(ByteView field, size_t width) {
  if (width > kFieldWidth) return 0;
  return (width == kFieldWidth ? field.U16(0) : field.Be16(0)).value_or(0);
}

size_t GetDataOffset(ByteView image) {
  return cvpci_chg_endian(image.Clip(kRomDataOffset), kFieldWidth);
}

std::optional<PciDataStructure> ReadPciDataStructure(ByteView image) {
  if (!CompareSignature(image, kRomSignature)) return std::nullopt;
  return DecodeDataStructure(image.Clip(GetDataOffset(image)));
}

std::optional<PciDataStructure> GetHeaderAndData(ByteView image) {
  const auto pcir = ReadPciDataStructure(image);
  if (!pcir || !IsDriverImage(*pcir) || pcir->code_type > CodeType::kEfi) return std::nullopt;
  return pcir;
}

FileImageHeader ReadFileImageHeader(std::FILE* file, long offset) {
  std::array<uint8_t, kFileRecordSize> record{};
  if (const char* failure = ReadFileRecord(file, offset, kRomHeader, record)) {
    return {.failure = failure};
  }
  offset += static_cast<long>(GetDataOffset(record));
  if (const char* failure = ReadFileRecord(file, offset, kDataStructure, record)) {
    return {.failure = failure};
  }
  return {.pcir = DecodeDataStructure(record)};
}

std::optional<PciDataStructure> GetFileImageHeader(std::FILE* file, long offset) {
  const FileImageHeader header = ReadFileImageHeader(file, offset);
  if (header.failure != nullptr) DRELLogMessage(kLogError, "%s", header.failure);
  return header.pcir;
}

bool IsThisPciImage(ByteView image) {
  Trace("IsThisPciImage: 0x%x%x", image.U8(0).value_or(0), image.U8(1).value_or(0));
  if (CompareSignature(image, kRomSignature)) Trace("IsThisPciImage: PCI header OK");
  if (ReadPciDataStructure(image)) Trace("IsThisPciImage: PCI signature OK");
  const bool is_boot_image = GetHeaderAndData(image).has_value();
  Trace("IsThisPciImage: return %d", is_boot_image);
  return is_boot_image;
}

size_t ImageSectorLength(ByteView image) {
  return GetImageLength(ReadPciDataStructure(image).value_or(PciDataStructure{}));
}

bool IsThisLastImage(ByteView image) { return Holds(image, IsLastImage); }
bool IsThisBiosImage(ByteView image) { return Holds(image, IsBiosImage); }
bool IsThisFcodeImage(ByteView image) { return Holds(image, IsFcodeImage); }
bool IsThisEFIImage(ByteView image) { return Holds(image, IsEfiImage); }
bool IsThisPXEImage(ByteView image) { return Holds(image, IsPXEImage); }

std::optional<PciImage> PciChainWalk::Next() {
  if (complete_) return std::nullopt;
  const ByteView rest = chain_.Clip(offset_);
  if (members_ == ChainOf::kBootImages && !IsThisPciImage(rest)) return std::nullopt;
  const auto pcir =
      members_ == ChainOf::kAnyImages ? ReadPciDataStructure(rest) : GetHeaderAndData(rest);
  if (!pcir) return std::nullopt;

  const size_t length = GetImageLength(*pcir);
  if (length > rest.size()) return std::nullopt;
  if (length == 0 && !IsLastImage(*pcir)) return std::nullopt;  // the walk would never advance

  const PciImage image = {.number = number_++, .offset = offset_, .pcir = *pcir};
  offset_ += length;
  complete_ = IsLastImage(*pcir);
  return image;
}

std::optional<size_t> GetBootCodeEnd(ByteView chain) {
  PciChainWalk walk(chain);
  while (walk.Next()) continue;
  if (!walk.complete()) return std::nullopt;
  return walk.end();
}

}  // namespace kavu
