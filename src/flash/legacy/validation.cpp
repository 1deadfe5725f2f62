#include "flash/legacy/validation.h"

#include <optional>

#include "flash/image/bios_image.h"
#include "flash/image/boot_chain.h"
#include "flash/image/chip_names.h"
#include "flash/image/efi_fcode_image.h"
#include "flash/image/firmware_image.h"
#include "flash/image/pci_rom.h"
#include "flash/legacy/whole_image.h"
#include "flash/request.h"
#include "flash/update_status.h"
#include "frame/text.h"

namespace kavu {
namespace {

namespace region = zdm::region;

// The OEM board whose chip has a name of its own.
constexpr uint16_t kSuffixedSsvid = 0x1028;
constexpr uint16_t kSuffixedSsdid = 0x170;
// What an option ROM gives that holds neither a BIOS at its start nor any common image.
constexpr int kNothingRecognised = 1;

// How one image of a chain fared. The result of the last image that was looked at is the chain's.
struct Verdict {
  int result;
  bool ends_walk = true;
};

class ImageFitter {
 public:
  // A strict fitter also ends the walk at a BIOS image that fails its check once fitted.
  ImageFitter(const SubSystemInfo& adapter, ByteWriter buffer, bool strict)
      : adapter_(adapter), buffer_(buffer), strict_(strict) {
    const bool suffixed = adapter.ssvid == kSuffixedSsvid && adapter.ssdid == kSuffixedSsdid;
    hardware_type_ = HardwareType(adapter.fc_device_id) + (suffixed ? "s" : "");
    chip_name_ = ChipName(adapter.fc_device_id) + (suffixed ? "s" : "");
  }

  const std::string& hardware_type() const { return hardware_type_; }

  // Nothing when the buffer is to be tried as boot code.
  std::optional<int> CheckFirmware() const {
    const int result = validateFirmware(buffer_, chip_name_);
    // A file shorter than its segments say is refused with the damaged ones.
    const bool decided = result == kFirmwareBadChecksum || result == kFirmwareWrongImage ||
                         result == kFirmwareGood || result == kFirmwareBadSize;
    return decided ? std::optional(result) : std::nullopt;
  }

  // Checks a common image, fits it and checks it again. Nothing for any other image that is fit
  // to be written as it stands.
  std::optional<Verdict> Fit(const PciImage& image) const {
    const size_t at = image.offset;
    if (const int result = CheckImageAsRead(buffer_, image)) return Verdict{result};
    if (IsBiosImage(image.pcir) && isCommonBIOSImage(buffer_, at)) return FitBios(at);
    if (IsFcodeImage(image.pcir) && isCommonFCodeImage(hardware_type_)) {
      return FitDeviceId(
          [&] { return validateFCode(buffer_, hardware_type_, FcodeForm::kPci, at); },
          updateImageFCode, at);
    }
    if (IsEfiImage(image.pcir) && isCommonEFIImage(hardware_type_)) {
      return FitDeviceId([&] { return ValidateEFI(buffer_, hardware_type_, at); }, UpdateImageEFI,
                         at);
    }
    return std::nullopt;
  }

 private:
  Verdict FitBios(size_t at) const {
    // Only an image that was sound as read is sealed again, over the patches made here.
    if (const int before = Validate(buffer_, hardware_type_, at)) return {before};
    if (const int result = UpdateImage(adapter_.ssvid, buffer_, adapter_.model, chip_name_, at)) {
      return {result};
    }
    if (!ComputeChecksum(buffer_, at)) return {kBiosBadChecksum};
    const int after = Validate(buffer_, hardware_type_, at);
    return {after, strict_ && after != 0};
  }

  template <typename Check>
  Verdict FitDeviceId(Check check, decltype(&UpdateImageEFI) patch, size_t at) const {
    if (const int result = check()) return {result};
    if (const int result = patch(buffer_, chip_name_, at)) return {result};
    return {check(), false};
  }

  const SubSystemInfo& adapter_;
  ByteWriter buffer_;
  bool strict_;
  std::string hardware_type_;
  std::string chip_name_;
};

// The 4 and 8 Gb chips take their boot code and their firmware from separate files.
bool TakesWholeImage(std::string_view hardware_type) {
  for (const char* family : {"24", "54", "25", "84"}) {
    if (Contains(hardware_type, family)) return false;
  }
  return true;
}

int WalkBrokenAt(ByteView rest) {
  const auto pcir = ReadPciDataStructure(rest);
  const bool bios_cut_short = pcir && IsBiosImage(*pcir) && GetImageLength(*pcir) > rest.size();
  return bios_cut_short ? kBiosBadChecksum : BrokenChainResult(rest);
}

int FitBootCode(const ImageFitter& fitter, ByteWriter image) {
  int result = kBiosWrongChip;
  PciChainWalk walk(image, ChainOf::kAnyImages);
  while (const auto member = walk.Next()) {
    const std::optional<Verdict> verdict = fitter.Fit(*member);
    if (!verdict) continue;
    if (verdict->ends_walk) return verdict->result;
    result = verdict->result;
  }
  return walk.complete() ? result : WalkBrokenAt(image.Clip(walk.end()));
}

// A whole image is written with the firmware that it carries: a file that does not hold all of it
// would leave new boot code beside old or broken firmware.
int CheckFirmwareOfWholeImage(ByteView image, int boot_code_result) {
  const int result = computeFirmwareChecksum(image.Clip(kFirmwareInWholeImage));
  if (image.size() <= kFirmwareInWholeImage || result == kFirmwareBadSize) return kWrongDataFile;
  return result == kFirmwareGood ? boot_code_result : result;
}

}  // namespace

int BrokenChainResult(ByteView rest) {
  const bool lacks_data = CompareSignature(rest, kRomSignature) && !ReadPciDataStructure(rest);
  return lacks_data ? kImageBadSignature : kImageBadHeader;
}

int validateUpdateMultibootOptionROM(SubSystemInfo& adapter, ByteWriter image) {
  const ImageFitter fitter(adapter, image, false);
  switch (adapter.requested_region) {
    case region::kBootCode:
      if (image.size() != kWholeImageAreaSize) return kImageNotBootCode;
      break;
    case region::kRiscFirmware:
      if (image.size() > kWholeImageAreaSize) return kFirmwareBadHeader;
      if (const auto result = fitter.CheckFirmware()) return *result;
      break;
    case kStandardOptionRom:
    case kAllRegions:
      adapter.requested_region = kAllRegions;
      if (image.size() == kWholeImageSize || !TakesWholeImage(fitter.hardware_type())) {
        return kWrongDataFile;
      }
      break;
    default:
      adapter.requested_region = kAllRegions;
  }

  const int result = FitBootCode(fitter, image);
  if (!IsAcceptedImage(result) || adapter.requested_region != kAllRegions) return result;
  return CheckFirmwareOfWholeImage(image, result);
}

int validateUpdateOptionROM(const SubSystemInfo& adapter, ByteWriter rom, size_t file_size) {
  const ImageFitter fitter(adapter, rom, true);
  if (adapter.requested_region == region::kRiscFirmware) {
    if (const auto result = fitter.CheckFirmware()) return *result;
  }
  const auto first = ReadPciDataStructure(rom.Clip(0, file_size));
  if (!first) return kFirmwareBadChecksum;
  if (IsBiosImage(*first) && !isCommonBIOSImage(rom, 0)) {
    if (const int result = CheckImageAsRead(rom, {.pcir = *first})) return result;
    return Validate(rom, fitter.hardware_type(), 0);
  }

  int result = kNothingRecognised;
  PciChainWalk walk(rom, ChainOf::kAnyImages);
  while (const auto member = walk.Next()) {
    const std::optional<Verdict> verdict = fitter.Fit(*member);
    if (verdict && verdict->ends_walk) return verdict->result;
    if (verdict) result = verdict->result;
    // The zeros behind a file that was cut short are no part of its chain.
    if (walk.end() + (walk.complete() ? 0 : 1) > file_size) return kImageBadHeader;
  }
  const ByteView rest = rom.Clip(walk.end());
  return !walk.complete() && ReadPciDataStructure(rest) ? WalkBrokenAt(rest) : result;
}

}  // namespace kavu
