#include "flash/image/efi_fcode_image.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "flash/image/chip_names.h"
#include "flash/image/image_results.h"
#include "flash/image/pci_functions.h"
#include "flash/image/pci_rom.h"
#include "frame/format.h"
#include "frame/log.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

using namespace zdm::pci;

using DeviceIds = std::span<const uint16_t>;

constexpr uint16_t kCommonEfiChips[] = {kKtr2322, kKtr2422, kKtr2432, kKtr6322, kKtr5422, kKtr5432,
                                        kKtr2532, kKtr8432, kKtr8001, kKtr8021, kKtr8031, kKtr2071,
                                        kKtr2171, kKtr2271, kKtr2371, kKtr2871, kKtr2971, kKtr2261,
                                        kKtr2A61, kKtr2081, kKtr2281, kKtr2089, kKtr2289};
constexpr uint16_t kCommonFcodeChips[] = {
    kKtr2322, kKtr2422, kKtr2432, kKtr6322, kKtr5422, kKtr5432, kKtr2532, kKtr8432,
    kKtr8001, kKtr8021, kKtr8031, kKtr8041, kKtr8044, kKtr2071, kKtr2171, kKtr2271,
    kKtr2371, kKtr2261, kKtr2081, kKtr2181, kKtr2281, kKtr2089, kKtr2189, kKtr2289};

// The chips that both patchers serve, and those that only the EFI patcher does.
constexpr uint16_t kPatchedChips[] = {kKtr2422, kKtr2432, kKtr2322, kKtr6322, kKtr5422, kKtr5432,
                                      kKtr2532, kKtr8432, kKtr8001, kKtr8021, kKtr8031, kKtr2031,
                                      kKtr8041, kKtr8044, kKtr2071, kKtr2171, kKtr2271, kKtr2371,
                                      kKtr2261, kKtr2081, kKtr2181, kKtr2281, kKtr2381, kKtr2089,
                                      kKtr2189, kKtr2289, kKtr2389, kKtr8022, kKtr8032, kKtr8042};
constexpr uint16_t kEfiOnlyChips[] = {kKtr2871, kKtr2971, kKtr2A61};

// An FCode image may carry a chip's alternate id, whose second digit is 4 higher.
constexpr uint16_t kAlternateIdStep = 0x0400;
constexpr uint16_t kAcceptAlternateId[] = {kKtr2031, kKtr2071, kKtr2081, kKtr2181,
                                           kKtr2381, kKtr2089, kKtr2189, kKtr2389};
constexpr uint16_t kKeepAlternateId[] = {kKtr2031, kKtr2071, kKtr2261};
// Hardware types that begin so need an FCode image with exactly their own id.
constexpr std::string_view kExactIdTypes[] = {"22", "2312", "2300", "2310"};

constexpr size_t kSbusChipField = 0x18038;
constexpr uint8_t kSbusStartByte = 0xF1;

// The listed chip whose digits the hardware type begins with.
std::optional<uint16_t> FindChip(DeviceIds chips, std::string_view hardware_type) {
  for (const uint16_t chip : chips) {
    if (hardware_type.starts_with(HardwareType(chip))) return chip;
  }
  return std::nullopt;
}

// The listed chip of exactly this name.
std::optional<uint16_t> FindNamedChip(DeviceIds chips, std::string_view chip_name) {
  if (chip_name == "KTR2322S") chip_name.remove_suffix(1);
  for (const uint16_t chip : chips) {
    if (chip_name == ChipName(chip)) return chip;
  }
  return std::nullopt;
}

// The device id field of one image.
class DeviceIdField {
 public:
  DeviceIdField(ByteView buffer, size_t offset)
      : buffer_(buffer), offset_(offset), data_offset_(GetDataOffset(buffer.Clip(offset))) {}

  bool present() const { return data_offset_ != 0 && buffer_.Has(low(), sizeof(uint16_t)); }
  uint16_t value() const { return buffer_.U16(low()).value_or(0); }
  // The positions of its two bytes in the buffer, and their contents.
  size_t low() const { return offset_ + data_offset_ + kPcirDeviceId; }
  size_t high() const { return low() + 1; }
  uint8_t low_byte() const { return buffer_.U8(low()).value_or(0); }
  uint8_t high_byte() const { return buffer_.U8(high()).value_or(0); }
  // In lower case, so that it never equals a hardware type with a letter in it.
  std::string text() const { return Format("%04x", value()); }

  void TraceDataOffset(const char* name) const {
    Trace("%s: data_offset=0x%02zx (%zu)\n", name, data_offset_, data_offset_);
  }
  void TraceHighPosition(const char* name) const {
    Trace("%s:ktr_mso=0x%zx (%zu)\n", name, high() - offset_, high() - offset_);
  }
  void TracePositions(const char* name) const {
    TraceHighPosition(name);
    Trace("%s: ktr_lso=0x%zx (%zu)\n", name, low() - offset_, low() - offset_);
  }
  void TraceBeside(const char* name, const std::string& chip) const {
    Trace("%s: KTR=%s mString=%02x lString=%02x", name, chip.c_str(), high_byte(), low_byte());
  }

 private:
  ByteView buffer_;
  size_t offset_;
  size_t data_offset_;
};

// Writes the id of the chip that was looked up, if there was one.
int PatchDeviceId(ByteWriter buffer, const DeviceIdField& field, std::optional<uint16_t> chip) {
  if (!chip) return kImageUnknownChip;
  return field.present() && buffer.PutU16(field.low(), *chip) ? 0 : kImageBadSignature;
}

int ValidateSbusFcode(ByteView file, std::string_view hardware_type) {
  const ByteView type = ByteView::OfText(hardware_type).Clip(0, 2);
  const ByteView built_for = file.Clip(kSbusChipField, 2);
  Trace("validateFCode (SBUS): HBA KTR[0]=%x KTR[1]=%x", type.U8(0).value_or(0),
        type.U8(1).value_or(0));
  Trace("validateFCode (SBUS): Buffer KTR[0]=%x KTR[1]=%x", built_for.U8(0).value_or(0),
        built_for.U8(1).value_or(0));
  const bool fits =
      hardware_type.starts_with("23") ? built_for == type : built_for.U8(1) == type.U8(1);
  if (!fits) return kFcodeWrongChip;
  return file.U8(0) == kSbusStartByte ? 0 : kImageBadSignature;
}

bool FcodeFits(const DeviceIdField& field, const std::string& hardware_type) {
  const std::string image_id = field.text();
  if (std::any_of(std::begin(kExactIdTypes), std::end(kExactIdTypes),
                  [&](std::string_view start) { return hardware_type.starts_with(start); })) {
    return hardware_type.starts_with(image_id);
  }
  const auto chip = FindChip(kAcceptAlternateId, hardware_type);
  if (chip && field.value() == *chip + kAlternateIdStep) {
    Trace("validateFCode(PCI): hardwareType = %s, Buffer %s", hardware_type.c_str(),
          CharacterCodes(image_id, " ").c_str());
    return true;
  }
  return hardware_type.size() > 1 && hardware_type[1] == image_id[1];
}

}  // namespace

bool isCommonEFIImage(std::string_view hardware_type) {
  return FindChip(kCommonEfiChips, hardware_type).has_value();
}

bool isCommonFCodeImage(std::string_view hardware_type) {
  return FindChip(kCommonFcodeChips, hardware_type).has_value();
}

int ValidateEFI(ByteView buffer, std::string_view hardware_type, size_t offset) {
  const std::string type(hardware_type);
  Trace("validateEFI: KTR=%s ", type.c_str());
  if (!buffer.Matches(offset, kRomSignature)) return kImageBadSignature;

  const DeviceIdField field(buffer, offset);
  field.TraceDataOffset("validateEFI");
  field.TraceBeside("validateEFI", type);
  Trace("validateEFI: HBA %s", CharacterCodes(type).c_str());
  Trace("validateEFI:  Buffer %s", CharacterCodes(field.text(), " ").c_str());
  return 0;
}

int validateFCode(ByteView buffer, std::string_view hardware_type, FcodeForm form, size_t offset) {
  const std::string type(hardware_type);
  Trace("validateFCode:  KTR=%s iOffset=%zx", type.c_str(), offset);
  if (form == FcodeForm::kSbus) return ValidateSbusFcode(buffer, type);

  const DeviceIdField field(buffer, offset);
  field.TraceDataOffset("validateFCode(PCI)");
  if (!buffer.Matches(offset, kRomSignature) || !field.present()) return kImageBadSignature;
  field.TracePositions("validateFCode(PCI)");
  Trace("validateFCode(PCI): iOffset=%zx", offset);
  field.TraceBeside("validateFCode(PCI)", type);
  Trace("validateFCode(PCI): HBA %s", CharacterCodes(type).c_str());
  Trace("validateFCode(PCI): Buffer %s", CharacterCodes(field.text(), " ").c_str());
  return FcodeFits(field, type) ? 0 : kFcodeWrongChip;
}

bool ValidateNicFCode(ByteView image, uint16_t device_id) {
  const DeviceIdField field(image, 0);
  Trace("ValidateNicFCode: HBA %s", CharacterCodes(Format("%04x", device_id)).c_str());
  field.TraceDataOffset("ValidateNicFCode");
  field.TracePositions("ValidateNicFCode");
  field.TraceBeside("ValidateNicFCode", Format("0x%x", device_id));
  Trace("ValidateNicFCode: Buffer %s", CharacterCodes(field.text(), " ").c_str());
  return device_id == kKesraNicFunction || field.value() == device_id;
}

int UpdateImageEFI(ByteWriter buffer, std::string_view chip_name, size_t offset) {
  const DeviceIdField field(buffer, offset);
  Trace("UpdateImageEFI: Updating EFI in common image...");
  Trace("UpdateImageEFI: HBA's KTR Type: %s", std::string(chip_name).c_str());
  field.TraceDataOffset("UpdateImageEFI");
  field.TraceDataOffset("uUpdateImageEFI");
  field.TraceHighPosition("UpdateImageEFI");
  Trace("UpdateImageEFI: ssdid[0x%zx]=0x%-2x", field.high(), field.high_byte());
  Trace("UpdateImageEFI: ssdid[0x%zx]=0x%02x", field.low(), field.low_byte());

  auto chip = FindNamedChip(kPatchedChips, chip_name);
  if (!chip) chip = FindNamedChip(kEfiOnlyChips, chip_name);
  const int status = PatchDeviceId(buffer, field, chip);
  Trace("UpdateImageEFI: ssdid[0x%zx]=0x%02x", field.high(), field.high_byte());
  Trace("UpdateImageEFI: ssdid[0x%zx]=0x%02x", field.low(), field.low_byte());
  return status;
}

int updateImageFCode(ByteWriter buffer, std::string_view chip_name, size_t offset) {
  const std::string name(chip_name);
  const DeviceIdField field(buffer, offset);
  Trace("updateImageFCode: Updating FCode in common image...");
  Trace("HBA's KTR Type: %s", name.c_str());
  Trace("updateImageFCode: HBA's Hardware Type: %s  %s offset=%zu",
        HardwareTypeOfChip(name).c_str(), name.c_str(), offset);
  field.TraceDataOffset("updateImageFCode");
  field.TracePositions("updateImageFCode");
  Trace("updateImageFCode: MSO 0x%zx=0x%02x LSO 0x%zx=0x%02x", field.high(), field.high_byte(),
        field.low(), field.low_byte());

  auto chip = FindNamedChip(kPatchedChips, name);
  if (!chip) Trace("updateImageFCode: Unknown hardware type (%s)!", name.c_str());
  if (FindNamedChip(kKeepAlternateId, name)) {
    Trace("updateImageFCode: KTRString = %s, Buffer m_Data[%zu]=%x m_Data[%zu]=%x", name.c_str(),
          field.high(), field.high_byte(), field.low(), field.low_byte());
    if (field.value() == *chip + kAlternateIdStep) chip = field.value();
  }
  const int status = PatchDeviceId(buffer, field, chip);
  Trace("updateImageFCode: *MSOffset 0x%zx=0x%02x LSO 0x%zx=0x%02x", field.high(),
        field.high_byte(), field.low(), field.low_byte());
  return status;
}

}  // namespace kavu
