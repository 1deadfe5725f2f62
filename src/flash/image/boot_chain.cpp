#include "flash/image/boot_chain.h"

#include <string>

#include "flash/image/bios_image.h"
#include "flash/image/chip_names.h"
#include "flash/image/efi_fcode_image.h"
#include "flash/image/image_results.h"
#include "flash/image/pci_functions.h"
#include "flash/image/pci_rom.h"
#include "frame/log.h"

namespace kavu {
namespace {

// One kind of chain validation.
struct ChainCheck {
  const char* name;
  bool (*check_image)(const ChainCheck&, ByteView image, CodeType, uint16_t device_id) = nullptr;
  const char* broken_chain = nullptr;
  const char* bad_efi_signature = "Invalid PCI data signature!";
};

bool CheckStorageImage(const ChainCheck& check, ByteView image, CodeType type, uint16_t device_id) {
  if (type == CodeType::kBios) Trace("%s: Validate BIOS Image Done", check.name);
  if (type == CodeType::kBios || type == CodeType::kPxe) return true;

  const bool efi = type == CodeType::kEfi;
  const char* kind = efi ? "EFI" : "FCODE";
  Trace("%s: Validate %s Image", check.name, kind);
  const int status = efi ? ValidateEFI(image, HardwareType(device_id), 0)
                         : validateFCode(image, HardwareType(device_id), FcodeForm::kPci, 0);
  if (status == 0) {
    Trace("%s: Validate %s Image Done", check.name, kind);
  } else if (status == kFcodeWrongChip) {
    Trace("%s: SSIDs do not match!", check.name);
  } else {
    Trace("%s: %s", check.name, efi ? check.bad_efi_signature : "Invalid PCI data signature!");
  }
  return status == 0;
}

int NicImageStatus(ByteView image, CodeType type, uint16_t device_id) {
  if (type == CodeType::kEfi) return ValidateEFI(image, HardwareType(device_id), 0);
  if (type == CodeType::kFcode) return ValidateNicFCode(image, device_id) ? 0 : kFcodeWrongChip;
  return ValidateBIOS(image, device_id);
}

bool CheckNicImage(const ChainCheck& check, ByteView image, CodeType type, uint16_t device_id) {
  constexpr const char* kKinds[] = {"BIOS", "FCODE", "PXE", "EFI"};
  const char* kind = kKinds[static_cast<size_t>(type)];
  Trace("%s: Validating NIC/%s Image...", check.name, kind);
  const int status = NicImageStatus(image, type, device_id);
  if (status == 0) Trace("%s: NIC/%s Image OK", check.name, kind);
  if (status == kImageNotBootCode) Trace("%s: Invalid BIOS Boot code", check.name);
  if (status == kBiosWrongChip || status == kFcodeWrongChip) Trace("%s: Invalid SSID", check.name);
  return status == 0;
}

bool CheckImages(const ChainCheck& check, ByteView chain, uint16_t device_id) {
  PciChainWalk walk(chain);
  while (const auto image = walk.Next()) {
    if (const int status = CheckImageAsRead(chain, *image)) {
      Trace("%s: %s", check.name,
            status == kBiosBadChecksum ? "invalid BIOS checksum!" : "Foreign vendor id!");
      return false;
    }
    if (check.check_image != nullptr &&
        !check.check_image(check, chain.Clip(image->offset), image->pcir.code_type, device_id)) {
      return false;
    }
  }
  if (!walk.complete() && check.broken_chain != nullptr) {
    Trace("%s: %s", check.name, check.broken_chain);
  }
  return walk.complete();
}

bool CheckChain(const ChainCheck& check, ByteView chain, uint16_t device_id) {
  Trace("%s: Entry for %s!", check.name, HardwareType(device_id).c_str());
  const bool good = CheckImages(check, chain, device_id);
  if (!good) Trace("%s: Last Image not found\n", check.name);
  return good;
}

// The adapter that a chain is fitted to.
struct FitTarget {
  uint16_t ssvid;
  uint16_t device_id;
  std::string_view model;
};

int FitFcBios(ByteWriter image, const FitTarget& target) {
  Trace("UpdateAllPciHeaders: Updating BIOS Image");
  if (UpdateImage(target.ssvid, image, target.model, ChipName(target.device_id), 0) ==
      kImageUnknownChip) {
    Trace("UpdateAllPciHeaders: Unable to update BIOS boot code");
    return kImageUnknownChip;
  }
  if (!ComputeChecksum(image, 0)) {
    Trace("UpdateAllPciHeaders: Unable to Compute Checksum for BIOS");
    return kBiosBadChecksum;
  }
  const int status = Validate(image, HardwareType(target.device_id), 0);
  if (status == kBiosBadChecksum) Trace("UpdateAllPciHeaders: invalid BIOS checksum!");
  if (status == kBiosWrongChip) Trace("UpdateAllPciHeaders: Invalid BIOS SSIDs!");
  if (status == 0) Trace("UpdateAllPciHeaders: BIOS image header/data updated successfully.");
  return status;
}

int PatchEfiOrFcode(ByteWriter image, CodeType type, const FitTarget& target) {
  const auto patch = type == CodeType::kEfi ? UpdateImageEFI : updateImageFCode;
  return patch(image, ChipName(target.device_id), 0);
}

int FitFcImage(ByteWriter image, CodeType type, const FitTarget& target) {
  if (type == CodeType::kBios) return FitFcBios(image, target);
  if (type == CodeType::kPxe) {
    Trace("UpdateAllPciHeaders: Not Updating PXE Image");
    return 0;
  }
  const bool efi = type == CodeType::kEfi;
  const char* kind = efi ? "EFI" : "FCode";
  Trace("UpdateAllPciHeaders: Updating %s", efi ? "EFI Image" : "FCode");
  if (PatchEfiOrFcode(image, type, target) != 0) {
    Trace("UpdateAllPciHeaders: Unable to update %s boot code", kind);
    return kImageUnknownChip;
  }
  Trace("UpdateAllPciHeaders: %s image header updated successfully.", kind);
  return 0;
}

int FitIscsiBios(ByteWriter image, const FitTarget& target) {
  Trace("UpdateiSCSIPciHeaders: Updating BIOS Image");
  int status = UpdateiSCSIImage(target.ssvid, image, target.model, ChipName(target.device_id), 0);
  if (status != 0) return status;
  ComputeChecksum(image, 0);
  status = Validate(image, HardwareType(target.device_id), 0);
  if (status != 0) Trace("UpdateiSCSIPciHeaders: Unable to Validate for BIOS");
  return status;
}

int FitIscsiImage(ByteWriter image, CodeType type, const FitTarget& target) {
  int status = 0;
  if (type == CodeType::kBios) {
    status = FitIscsiBios(image, target);
  } else if (type != CodeType::kPxe) {
    const char* kind = type == CodeType::kEfi ? "EFI" : "FCODE";
    Trace("UpdateiSCSIPciHeaders: Updating %s Image", kind);
    status = PatchEfiOrFcode(image, type, target);
    if (status == 0) Trace("UpdateiSCSIPciHeaders: Updating %s Image Done", kind);
  }
  if (status == kImageUnknownChip) Trace("UpdateiSCSIPciHeaders: [ERROR] ERROR_UNKNOWN_HBA");
  return status;
}

// One kind of chain fitting.
struct ChainFitter {
  const char* name;
  int (*fit_image)(ByteWriter image, CodeType, const FitTarget&);
  const char* last_image;
  const char* broken_chain = nullptr;
  int status_of_pxe_alone = 0;
};

int FitImages(const ChainFitter& fitter, ByteWriter chain, const FitTarget& target) {
  int status = fitter.status_of_pxe_alone;
  PciChainWalk walk(chain);
  while (const auto image = walk.Next()) {
    const int failure = fitter.fit_image(chain.Clip(image->offset), image->pcir.code_type, target);
    if (failure != 0) return failure;
    if (!IsPXEImage(image->pcir)) status = 0;
  }
  const char* ending = walk.complete() ? fitter.last_image : fitter.broken_chain;
  if (ending != nullptr) Trace("%s: %s", fitter.name, ending);
  return walk.complete() ? status : kImageBadHeader;
}

int FitChain(const ChainFitter& fitter, ByteWriter chain, const FitTarget& target) {
  Trace("%s: Entry for %s!", fitter.name, ChipName(target.device_id).c_str());
  const int status = FitImages(fitter, chain, target);
  Trace("%s: return %d", fitter.name, status);
  return status;
}

}  // namespace

int CheckImageAsRead(ByteView chain, const PciImage& image) {
  if (!IsVendorImage(image.pcir)) {
    Trace("CheckImageAsRead: image %d has the vendor id 0x%04x", image.number,
          image.pcir.vendor_id);
    return kFcodeWrongChip;
  }
  if (IsBiosImage(image.pcir) && !HasValidBiosChecksum(chain, image.offset)) {
    Trace("CheckImageAsRead: image %d fails its checksum", image.number);
    return kBiosBadChecksum;
  }
  return 0;
}

bool ValidateFCoEPciHeaders(ByteView chain, uint16_t device_id) {
  return CheckChain({.name = "ValidateFCoEPciHeaders", .check_image = CheckStorageImage}, chain,
                    device_id);
}

bool ValidateiSCSIPciHeaders(ByteView chain, uint16_t device_id) {
  return CheckChain({.name = "ValidateiSCSIPciHeaders",
                     .check_image = CheckStorageImage,
                     .broken_chain = "Invalid PCI header!",
                     .bad_efi_signature = "Invalid data signature!"},
                    chain, device_id);
}

bool ValidateNICPciHeaders(ByteView chain, uint16_t device_id) {
  return CheckChain({.name = "ValidateNICPciHeaders",
                     .check_image = CheckNicImage,
                     .broken_chain = "[ERROR] Invalid PCI Image..."},
                    chain, device_id);
}

bool ValidateNICPartitionPciHeaders(ByteView chain, uint16_t device_id) {
  return CheckChain({.name = "ValidateNICPartitionHeaders"}, chain, device_id);
}

int ValidateBIOS(ByteView image, uint16_t device_id) {
  const auto pcir = ReadPciDataStructure(image);
  if (!pcir) return kImageNotBootCode;
  return device_id == kKesraNicFunction || pcir->device_id == device_id ? 0 : kBiosWrongChip;
}

int UpdateAllPciHeaders(ByteWriter chain, uint16_t ssvid, uint16_t device_id,
                        std::string_view model) {
  return FitChain(
      {.name = "UpdateAllPciHeaders", .fit_image = FitFcImage, .last_image = "Last Image Updated"},
      chain, {ssvid, device_id, model});
}

int UpdateiSCSIPciHeaders(ByteWriter chain, uint16_t ssvid, uint16_t device_id,
                          std::string_view model) {
  return FitChain({.name = "UpdateiSCSIPciHeaders",
                   .fit_image = FitIscsiImage,
                   .last_image = "Last Image Udpated",
                   .broken_chain = "Invalid PCI header!",
                   .status_of_pxe_alone = kImageBadHeader},
                  chain, {ssvid, device_id, model});
}

}  // namespace kavu
