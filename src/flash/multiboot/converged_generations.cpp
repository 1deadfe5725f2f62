#include "flash/multiboot/converged_generations.h"

#include "flash/image/image_results.h"
#include "flash/image/image_validation.h"
#include "flash/multiboot/region_writers.h"
#include "inventory/board_type.h"

namespace kavu {
namespace {

using namespace zdm::region;
using Sequence = std::vector<uint32_t>;

Sequence InitCNAFlashUpdateSequence(uint16_t) {
  return {kNicBootCode, kMpiConfig, kEdcFirmware, kNicMpiFirmware, kBootCode, kRiscFirmware};
}

// The VPD regions at the ends of these three have no rule: they are patched after the walk.
Sequence InitR7NFlashUpdateSequence(uint16_t chip_revision) {
  return {kBootCode,
          kIscsiBootCode,
          kNicBootCode,
          kCrbInit,
          kBootLoader,
          kPegTune,
          R7NFirmwareRegion(chip_revision),
          kAdapterVpd};
}

Sequence InitKesraPFlashUpdateSequence(uint16_t) {
  return {kBootCode,   kNicBootCode, kFcoeBootCode, kIscsiBootCode, kCrbInit,
          kBootLoader, kPegTune,     kFcoeFirmware, kRiscFirmware,  kNicFirmware,
          kAdapterVpd, kVpd0,        kVpd1};
}

Sequence InitPavonFlashUpdateSequence(uint16_t) {
  return {kNicBootCode, kFcoeBootCode,  kIscsiBootCode,     kCrbInit,     kBootLoader,
          kPegTune,     kResetSequence, kMiniDumpTemplates, kNicFirmware, kAdapterVpd};
}

template <decltype(ValidateImageComponents)& validate>
int Validating(UpdateRun& run) {
  return validate(run.image, run.card_type, run.versions, run.adapter);
}

constexpr RegionWrite kGlennorNicWrite = KeepingOption<EthernetUpdateOptionRom>;
constexpr RegionWrite kGlennorFcWrite = KeepingOption<FCUpdateOptionRom>;
constexpr RegionWrite kR7NNicWrite = KeepingOption<EthernetUpdateR7NOptionRom>;
constexpr RegionWrite kR7NFcWrite = KeepingOption<FCUpdateR7NOptionRom>;
constexpr RegionWrite kPlainWrite = KeepingOption<AppUpdateOptionRomEx2>;

constexpr RegionRule kGlennorRules[] = {
    {.region = kNicBootCode,
     .progress = "Updating Adapter NIC Boot Code... ",
     .failure = kNicBootCodeNotWritten,
     .table_behind = true,
     .write = kGlennorNicWrite,
     .pause = 1},
    {.region = kMpiConfig,
     .progress = "Updating Adapter NIC MPI Config Parameters... ",
     .failure = kMpiConfigNotWritten,
     .write = kGlennorNicWrite,
     .pause = 1},
    {.region = kEdcFirmware,
     .progress = "Updating Adapter NIC EDC FW... ",
     .failure = kEdcFirmwareNotWritten,
     .wanted = isEDCUpdateSupported,
     .write = kGlennorNicWrite,
     .pause = 1},
    {.region = kNicMpiFirmware,
     .progress = "Updating Adapter NIC MPI FW... ",
     .failure = kNicMpiFirmwareNotWritten,
     .write = kGlennorNicWrite,
     .pause = 11},
    {.region = kBootCode,
     .progress = "Updating Adapter FCoE Boot Code... ",
     .failure = kBootCodeNotWritten,
     .table_behind = true,
     .carry_over = CarryOver::kBiosDefaults,
     .write = kGlennorFcWrite,
     .pause = 2},
    {.region = kRiscFirmware,
     .progress = "Updating Adapter FW... ",
     .failure = kFirmwareNotWritten,
     .write = kGlennorFcWrite,
     .pause = 1},
};

// The components that the later three generations share, and the writer that each gives them.
constexpr RegionRule With(RegionWrite write, RegionRule rule) {
  rule.write = write;
  return rule;
}

constexpr RegionRule FibreBootCode(uint32_t region, const char* progress) {
  return {.region = region,
          .progress = progress,
          .table_behind = true,
          .carry_over = CarryOver::kBiosDefaults};
}

constexpr RegionRule ChipChecked(uint32_t region, const char* progress) {
  return {.region = region, .progress = progress, .revision = RevisionRule::kChipCheck};
}

constexpr char kFcoeBootCodeText[] = "Updating Adapter FCoE Boot Code... ";
constexpr RegionRule kNicBootCodeRule = {
    .region = kNicBootCode, .progress = "Updating Adapter NIC Boot Code... ", .table_behind = true};
constexpr RegionRule kIscsiBootCodeRule = {.region = kIscsiBootCode,
                                           .progress = "Updating Adapter iSCSI Boot Code... ",
                                           .table_behind = true};
constexpr RegionRule kCrbInitRule = {.region = kCrbInit,
                                     .progress = "Updating Adapter CRBInit... ",
                                     .revision = RevisionRule::kOwnOrAny};
constexpr RegionRule kBootLoaderRule = {kBootLoader, "Updating Adapter BootLoader... "};
constexpr RegionRule kPegTuneRule = {kPegTune, "Updating Adapter PEGTune ... "};
constexpr RegionRule kNicFirmwareRule =
    ChipChecked(kNicFirmware, "Updating Adapter NIC/CNA FW... ");

constexpr RegionRule kR7NRules[] = {
    With(kR7NFcWrite, FibreBootCode(kBootCode, kFcoeBootCodeText)),
    With(kR7NFcWrite, kIscsiBootCodeRule),
    With(kR7NNicWrite, kNicBootCodeRule),
    With(kR7NFcWrite, kCrbInitRule),
    With(kR7NFcWrite, kBootLoaderRule),
    With(kR7NFcWrite, kPegTuneRule),
    With(kR7NFcWrite, ChipChecked(kNicFirmware, "Updating Adapter FW... ")),
    {.region = kR7nB0Firmware,
     .progress = "Updating Adapter FW... ",
     .revision = RevisionRule::kChipCheck,
     .cut_to_fit = true,
     .write = kR7NFcWrite},
};

constexpr RegionRule kKesraRules[] = {
    FibreBootCode(kBootCode, "Updating Adapter FC Boot Code... "),
    kNicBootCodeRule,
    FibreBootCode(kFcoeBootCode, kFcoeBootCodeText),
    kIscsiBootCodeRule,
    kCrbInitRule,
    kBootLoaderRule,
    kPegTuneRule,
    With(kPlainWrite, ChipChecked(kFcoeFirmware, "Updating Adapter FCoE FW... ")),
    ChipChecked(kRiscFirmware, "Updating Adapter FC FW... "),
    kNicFirmwareRule,
};

constexpr RegionRule kPavonRules[] = {
    With(kPlainWrite, kNicBootCodeRule),
    With(kPlainWrite, FibreBootCode(kFcoeBootCode, kFcoeBootCodeText)),
    With(kPlainWrite, kIscsiBootCodeRule),
    With(kPlainWrite, kCrbInitRule),
    With(kPlainWrite, kBootLoaderRule),
    With(kPlainWrite, kPegTuneRule),
    With(kPlainWrite, ChipChecked(kResetSequence, "Updating Adapter Reset Sequence... ")),
    With(kPlainWrite, ChipChecked(kMiniDumpTemplates, "Updating Adapter MiniDump Templates... ")),
    With(kPlainWrite, kNicFirmwareRule),
};

constexpr Generation Converged(Generation generation) {
  generation.no_card_type = kIltWrongImage;
  generation.invalid_components = kCnaComponentsInvalid;
  generation.not_combined = kCnaCombineFailed;
  generation.largest_flash = 16 * kMebibyte;
  return generation;
}

}  // namespace

constinit const Generation kGlennorGeneration = Converged({
    .sequence = InitCNAFlashUpdateSequence,
    .check_header = ValidateILTImageHeader,
    .find_card_type = ILT_CardTypeList_GetMyCardTypeFromCardList,
    .validate = Validating<ValidateImageComponents>,
    .combiner = kGlennorCombiner,
    .rules = kGlennorRules,
    .filters_by_revision = false,
});

constinit const Generation kR7NGeneration = Converged({
    .sequence = InitR7NFlashUpdateSequence,
    .checked_codes = 8,
    .check_regions = ValidateILTImageRegionsToUpdate,
    .check_header = ValidateILTImageHeader,
    .find_card_type = ILT_R7NCardTypeList_GetMyCardTypeFromCardList,
    .validate = Validating<ValidateR7NImageComponents>,
    .combiner = kR7NCombiner,
    .rules = kR7NRules,
    .filters_by_revision = false,
    .ignores_empty_regions = true,
});

constinit const Generation kKesraGeneration = Converged({
    .sequence = InitKesraPFlashUpdateSequence,
    .checked_codes = 11,
    .check_regions = ValidateKesraILTImageRegionsToUpdate,
    .check_header = ValidateKesraILTImageHeader,
    .validate = Validating<ValidateKesraImageComponents>,
    .combiner = kKesraCombiner,
    .rules = kKesraRules,
});

constinit const Generation kPavonGeneration = Converged({
    .sequence = InitPavonFlashUpdateSequence,
    .checked_codes = 9,
    .check_regions = ValidatePavonILTImageRegionsToUpdate,
    .check_header = ValidatePavonILTImageHeader,
    .validate = Validating<ValidatePavonImageComponents>,
    .combiner = kPavonCombiner,
    .rules = kPavonRules,
    .measures_first_entries = true,
    .ignores_empty_regions = true,
});

}  // namespace kavu
