// The manufacturing operations that write binary files, or erase.
#include "factory/factory_status.h"
#include "factory/operations.h"
#include "factory/raw_regions.h"
#include "flash/firmware_region.h"
#include "flash/update.h"
#include "flash/update_messages.h"
#include "flash/update_status.h"
#include "frame/console.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "zdm/regions.h"

namespace kavu::factory {
namespace {

using namespace families;
namespace region = zdm::region;

// ---- A multiboot image

int FlashImage(const DeviceRecord& port, const FactoryJob& job) {
  uint16_t ports_updated = 0;
  return updateOptionROMSingleHBA(&port, job.path, ports_updated, /*all_ports=*/false,
                                  /*disable_reset=*/1);
}

constexpr FactoryVariant kImage[] = {
    {.families = {kR7N},
     .tag = "R7N",
     .work = FlashImage,
     .tries_every_port = true,
     .refused = kFactoryUpdateFailed},
    {.families = {kKesra, kFenno, kZolt},
     .tag = "Kesra",
     .work = FlashImage,
     .refused = kUpdateFailed,
     .succeeded = IsOkOrReboot},
    {.families = {kL8}, .tag = "FC", .work = FlashImage, .refused = kFactoryUpdateFailed},
    {.families = {kPavon}, .tag = "Pavon", .work = FlashImage, .refused = kFactoryUpdateFailed},
};

// ---- One firmware region of Kesra

template <uint32_t target>
int WriteFirmware(const DeviceRecord& port, const FactoryJob& job) {
  const int result = VFABFlashRegionUpdate(port, job.path, target);
  if (result == kOk) {
    vumoPrint("Firmware update completed successfully (Instance %u - %s).", port.instance,
              DisplayModel(port).c_str());
  }
  return result;
}

template <uint32_t target, ChipType chip>
constexpr FactoryVariant kFirmware[] = {
    {.families = {kKesra},
     .work = WriteFirmware<target>,
     .fits = [](const DeviceRecord& port) { return port.chip_type() == chip; },
     .text_only = true},
};

constexpr FactoryOperation LoadFirmware(std::span<const FactoryVariant> variants, const char* one,
                                        const char* all, int failed) {
  return {.variants = variants,
          .one = {.name = one, .refused = kUpdateFailed},
          .all = {.name = all,
                  .checks_file = false,
                  .unserved = kAdapterNotFound,
                  .failed = failed,
                  .if_none = kAdapterNotFound}};
}

int WriteSoftRom(const DeviceRecord& port, const FactoryJob& job) {
  const int result = VFABFlashRegionUpdate(port, job.path, region::kSoftRom);
  if (result == kOk) {
    vumoPrint(
        "Soft ROM update complete. Changes have been saved to %s.\n"
        "You must reboot in order for the changes to become effective.",
        HbaName(port).c_str());
  }
  return result;
}

constexpr FactoryVariant kSoftRom[] = {
    {.families = {kKesra}, .work = WriteSoftRom, .fits = isPlimsoHBA, .text_only = true},
};

// ---- A region whose contents nothing checks

template <const BinaryRegion& target>
constexpr FactoryVariant kBinary[] = {
    {.families = {kKesra, kFenno, kZolt},
     .work = [](const DeviceRecord& port,
                const FactoryJob& job) { return UpdateBinaryRegion(port, job.path, target); },
     .text_only = true},
};

template <const BinaryRegion& target>
constexpr FactoryOperation kLoadBinary = {
    .variants = kBinary<target>,
    .one = {.name = "VFABUpdateFromBinaryFileToHBAPort", .checks_file = true, .refused = kOk},
    .all = {.name = "VFABUpdateFromBinaryFileToAllHBAs",
            .filters_ssdid = false,
            .failed = target.failure}};

constexpr BinaryRegion kResetSequence = {region::kResetSequence, "reset sequence",
                                         kResetSequenceUpdateFailed};
constexpr BinaryRegion kMiniDumpTemplates = {region::kMiniDumpTemplates, "mini-dump templates",
                                             kMiniDumpUpdateFailed};
constexpr BinaryRegion kPepSoftRom = {region::kPepSoftRom, "PEP Soft ROM", kPepSoftRomUpdateFailed};

// ---- Erasures

struct Erasure {
  uint32_t region;
  const char* label;
  const char* one;
  const char* all;
  int refused;
  int failed;
};

template <const Erasure& erasure>
constexpr FactoryVariant kErased[] = {
    {.families = {kKesra},
     .work =
         [](const DeviceRecord& port, const FactoryJob& job) {
           return EraseNamedRegion(port, erasure.region, erasure.label, job.card_written_by);
         },
     .text_only = true},
};

// The region is of the card's flash, which each of its ports erases.
bool ErasesCard(const DeviceRecord&) { return true; }

template <const Erasure& erasure>
Outcome ErasureLeftForCard(const DeviceRecord& port, const DeviceRecord& unread) {
  return Failure(erasure.failed,
                 "%s of %s was not erased while HBA %u, which may share its card, could not be "
                 "read! Its previous contents are in force.",
                 erasure.label, HbaName(port).c_str(), unread.instance);
}

template <const Erasure& erasure>
constexpr FactoryOperation kErase = {.variants = kErased<erasure>,
                                     .one = {.name = erasure.one, .refused = erasure.refused},
                                     .all = {.name = erasure.all,
                                             .checks_file = false,
                                             .unserved = kAdapterNotFound,
                                             .every_port = true,
                                             .writes_card = ErasesCard,
                                             .left = ErasureLeftForCard<erasure>,
                                             .succeeded = IsOkOrReboot,
                                             .failed = erasure.failed,
                                             .if_none = kAdapterNotFound}};

constexpr Erasure kCrbInit = {.region = region::kCrbInit,
                              .label = "CRBInit",
                              .one = "VFABEraseCRBInitHBAPort",
                              .all = "VFABEraseCRBInitAllHBAs",
                              .refused = kCrbInitEraseFailed,
                              .failed = kCrbInitEraseFailed};
constexpr Erasure kNicBootCode = {.region = region::kNicBootCode,
                                  .label = "NIC boot code",
                                  .one = "VFABEraseNicBootCodeHBAPort",
                                  .all = "VFABEraseNicBootCodeAllHBAs",
                                  .refused = kNicBootCodeEraseFailed,
                                  .failed = kNicBootCodeEraseFailed};
constexpr Erasure kIscsiBootCode = {.region = region::kIscsiBootCode,
                                    .label = "iSCSI boot code",
                                    .one = "VFABEraseISCSIBootCodeHBAPort",
                                    .all = "VFABEraseISCSIBootCodeAllHBAs",
                                    .refused = kIscsiBootCodeEraseFailed,
                                    .failed = kIscsiBootCodeEraseFailed};
// A refused port has the result of the NIC boot code.
constexpr Erasure kFcoeBootCode = {.region = region::kFcoeBootCode,
                                   .label = "FCoE boot code",
                                   .one = "VFABEraseFCoEBootCodeHBAPort",
                                   .all = "VFABEraseFCoEBootCodeAllHBAs",
                                   .refused = kNicBootCodeEraseFailed,
                                   .failed = kFcoeBootCodeEraseFailed};

}  // namespace

constexpr FactoryOperation kLoadImage = {
    .variants = kImage,
    .one = {.name = "VFABUpdateFlashFromFileToHBAPort", .refused = kUpdateUnsupported},
    .all = {.name = "VFABUpdateFlashFromFileToAllHBAs",
            .unserved = kUpdateUnsupported,
            .failed = kUpdateFailed}};

constexpr FactoryOperation kLoadFcFirmware = LoadFirmware(
    kFirmware<region::kRiscFirmware, kChip2031>, "VFABUpdateFCFirmwareFromFileToHBAPort",
    "VFABUpdateFCFirmwareFromFileToAllHBAs", kFirmwareNotWritten);

constexpr FactoryOperation kLoadFcoeFirmware = LoadFirmware(
    kFirmware<region::kFcoeFirmware, kChip8031>, "VFABUpdateFCoEFirmwareFromFileToHBAPort",
    "VFABUpdateFCoEFirmwareFromFileToAllHBAs", kFcoeFirmwareNotWritten);

constexpr FactoryOperation kLoadSoftRom = {
    .variants = kSoftRom,
    .one = {.name = "VFABUpdateSoftROMFirmwareFromFileToHBAPort",
            .refused = kAdapterUnsupported,
            .refusal = NotSupportedOnModel},
    .all = {.name = "VFABUpdateSoftROMFirmwareFromFileToAllHBAs",
            .checks_file = false,
            .unserved = kAdapterNotFound,
            .no_match_text = "Unable to find any matching adapter!",
            .filters_ssdid = false,
            .failed = kSoftRomNotWritten,
            .if_none = kAdapterNotFound}};

constexpr FactoryOperation kLoadResetSequence = kLoadBinary<kResetSequence>;
constexpr FactoryOperation kLoadMiniDumpTemplates = kLoadBinary<kMiniDumpTemplates>;
constexpr FactoryOperation kLoadPepSoftRom = kLoadBinary<kPepSoftRom>;

constexpr FactoryOperation kEraseCrbInit = kErase<kCrbInit>;
constexpr FactoryOperation kEraseNicBootCode = kErase<kNicBootCode>;
constexpr FactoryOperation kEraseIscsiBootCode = kErase<kIscsiBootCode>;
constexpr FactoryOperation kEraseFcoeBootCode = kErase<kFcoeBootCode>;

}  // namespace kavu::factory
