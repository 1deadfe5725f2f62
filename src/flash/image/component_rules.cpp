#include "flash/image/component_rules.h"

#include "flash/image/boot_code_regions.h"
#include "flash/image/firmware_components.h"
#include "flash/image/image_results.h"
#include "flash/image/nic_components.h"
#include "flash/image/versioned_blocks.h"
#include "frame/log.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using namespace zdm::region;
using Versions = FlashImageVersionRecord;
using Components = FlashComponentsVersionRecord;

template <typename Record>
struct Rule {
  uint32_t region;
  bool (*validate)(const Component&, Record&, const SubSystemInfo&) = nullptr;  // or it passes
  int failure = 0;
  const char* before = nullptr;
  const char* passed = nullptr;
};

// These give every validator the same arguments.
template <auto kValidator, typename Record>
bool Plain(const Component& component, Record& versions, const SubSystemInfo&) {
  return kValidator(component, versions);
}

template <auto kValidator>
bool ByRevision(const Component& component, Versions& versions, const SubSystemInfo& adapter) {
  return kValidator(component, versions, adapter.chip_revision);
}

template <uint32_t kSupported>
bool Risc(const Component& component, Versions& versions, const SubSystemInfo&) {
  return ValidateRiscFirmwareImageGeneric(component, versions, kSupported);
}

template <const BootCodeRule& kRule>
bool BootCode(const Component& component, Versions& versions, const SubSystemInfo& adapter) {
  return ValidateBootCode(kRule, component.bytes, versions, adapter.fc_device_id);
}

template <BootCodeVersions Components::*kFields>
bool ZoltBootCode(const Component& component, Components& versions, const SubSystemInfo& adapter) {
  return ValidateZoltFCBootCode(component.bytes, versions.*kFields, adapter.fc_device_id);
}

// The Zolt rules also analyse the files of Kesra and Fenno.
bool AnyRisc(const Component& component, Components& versions, const SubSystemInfo&) {
  for (const uint32_t chips :
       {kSupportsKesraFc, kSupportsKesraFcoe, kSupportsFenno, kSupportsZolt}) {
    if (ValidateRiscFirmware(component, versions, chips)) return true;
  }
  Trace("ValidateGenericImages: Unknown firmware supported value!");
  return false;
}

constexpr Rule<Versions> kFirstCnaRules[] = {
    {kRiscFirmware, Plain<ValidateRiscFirmwareImage>, kBadRiscFirmware,
     "ValidateImages: validating UNCPMPRESSED_FW_FCOE", "ValidateImages: UNCPMPRESSED_FW_FCOE OK"},
    {kBootCode, BootCode<kFirstCnaFcoeBootCode>, kBadBootCode,
     "ValidateImages: validating BOOT_CODE_FCOE", "ValidateImages: BOOT_CODE_FCOE OK"},
    {kNicBootCode, BootCode<kFirstCnaNicBootCode>, kBadNicBootCode,
     "ValidateImages: validating NIC_BOOT_CODE_FCOE", "ValidateImages: NIC_BOOT_CODE_FCOE OK"},
    {kNicMpiFirmware, Plain<ValidateMpiFirmwareImage>, kBadMpiImage,
     "ValidateImages: validating MPI_RISC_FW_FCOE", "ValidateImages: MPI_RISC_FW_FCOE OK"},
    {kMpiConfig, Plain<ValidateMpiConfigParamImage>, kBadMpiImage,
     "ValidateImages: validating MPI_CONFIG_PARAMS", "ValidateImages: MPI_CONFIG_PARAMS OK"},
    {kEdcFirmware, Plain<ValidateEdcFirmwareImage>, kBadEdcFirmware,
     "ValidateImages: validating EDC_PHY_FW_FCOE", "ValidateImages: EDC_PHY_FW_FCOE OK"},
};

constexpr Rule<Versions> kR7NRules[] = {
    {kBootCode, BootCode<kR7NFcoeBootCode>, kBadBootCode,
     "ValidateR7NImages: validating BOOT_CODE_FCOE", "ValidateR7NImages: R7N_FCOE_BOOT_CODE OK"},
    {kNicBootCode, BootCode<kR7NNicBootCode>, kBadNicBootCode,
     "ValidateR7NImages: validating NIC_BOOT_CODE_FCOE",
     "ValidateR7NImages: R7N_NIC_BOOT_CODE OK OK"},
    {kIscsiBootCode, BootCode<kR7NIscsiBootCode>, kBadBootCode,
     "ValidateR7NImages: validating BOOT_CODE_FCOE", "ValidateR7NImages: R7N_ISCSI_BOOT_CODE OK"},
    {kCrbInit, ByRevision<ValidateCRBinitImage>, kBadCrbInit,
     "ValidateR7NImages: validating R7N_CRBINIT...", "ValidateR7NImages: R7N_CRBINIT OK"},
    {kBoardConfig, nullptr, 0, "ValidateR7NImages: validating R7N_BOARD_CONFIG...",
     "ValidateR7NImages: R7N_BOARD_CONFIG OK"},
    {kBootLoader, ByRevision<ValidateBootloaderImage>, kBadBootloader,
     "ValidateR7NImages: validating R7N_BOOTLOADER...", "ValidateR7NImages: R7N_BOOTLOADER OK"},
    {kPegTune, ByRevision<ValidatePegtuneImage>, kBadPegtune,
     "ValidateR7NImages: validating R7N_PEGTUNE...", "ValidateR7NImages: PR7N_PEGTUNE OK"},
    {kR7nB0Firmware, ByRevision<ValidateR7NFirmwareImage>, kBadNicFirmware,
     "ValidateR7NImages: validating R7N FW image...\n", "ValidateR7NImages: R7N_FW_IMAGE OK"},
    {kNicFirmware, ByRevision<ValidateR7NFirmwareImage>, kBadNicFirmware,
     "ValidateR7NImages: validating R7N FW image...\n", "ValidateR7NImages: R7N_FW_IMAGE OK"},
    {kAdapterVpd},
};

constexpr Rule<Versions> kKesraRules[] = {
    {kRiscFirmware, Risc<kSupportsKesraFc>, kBadRiscFirmware,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_FW_IMAGE_FC...\n",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_FW_IMAGE_FC OK"},
    {kBootCode, BootCode<kKesraFcBootCode>, kBadNicBootCode,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_BOOT_CODE_FC",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_BOOT_CODE_FC OK OK"},
    {kNicBootCode, BootCode<kKesraNicBootCode>, kBadNicBootCode,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_BOOT_CODE_NIC",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_BOOT_CODE_NIC OK OK"},
    {kIscsiBootCode, BootCode<kKesraIscsiBootCode>, kBadBootCode,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_BOOT_CODE_ISCSI",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_BOOT_CODE_ISCSI OK"},
    {kCrbInit, Plain<ValidateCRBinitImageGeneric>, kBadCrbInit,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_CRBINIT...",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_CRBINIT OK"},
    {kBootLoader, Plain<ValidateBootloaderImageGeneric>, kBadBootloader,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_BOOTLOADER...",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_BOOTLOADER OK"},
    {kPegTune, Plain<ValidatePegtuneImageGeneric>, kBadPegtune,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_PEGTUNE...",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_PEGTUNE OK"},
    {kNicFirmware, Plain<ValidateNicFirmwareImage>, kBadNicFirmware,
     "ValidateKesraImages: validating POPT_ROM_REGION_KESRA_FW_IMAGE..\n",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_FW_IMAGE OK"},
    {kFcoeBootCode, BootCode<kKesraFcoeBootCode>, kBadBootCode,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_BOOT_CODE_FCOE",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_BOOT_CODE_FCOE OK"},
    {kFcoeFirmware, Risc<kSupportsKesraFcoe>, kBadRiscFirmware,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_FW_IMAGE_FCOE...\n",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_FW_IMAGE_FCOE OK"},
};

constexpr Rule<Versions> kPavonRules[] = {
    {kRiscFirmware, Risc<kSupportsKesraFc>, kBadRiscFirmware,
     "ValidateKesraImages: validating OPT_ROM_REGION_KESRA_FW_IMAGE_FC...\n",
     "ValidateKesraImages: OPT_ROM_REGION_KESRA_FW_IMAGE_FC OK"},
    {kNicBootCode, BootCode<kPavonNicBootCode>, kBadNicBootCode,
     "ValidatePavonImages: validating OPT_ROM_REGION_PAVON_BOOT_CODE_NIC",
     "ValidatePavonImages: OPT_ROM_REGION_PAVON_BOOT_CODE_NIC OK OK"},
    {kIscsiBootCode, BootCode<kPavonIscsiBootCode>, kBadBootCode,
     "ValidatePavonImages: validating OPT_ROM_REGION_PAVON_BOOT_CODE_ISCSI",
     "ValidatePavonImages: OPT_ROM_REGION_PAVON_BOOT_CODE_ISCSI OK"},
    {kCrbInit, Plain<ValidateCRBinitImageGeneric>, kBadCrbInit,
     "ValidatePavonImages: validating OPT_ROM_REGION_PAVON_CRBINIT...",
     "ValidatePavonImages: OPT_ROM_REGION_PAVON_CRBINIT OK"},
    {kBootLoader, Plain<ValidateBootloaderImageGeneric>, kBadBootloader,
     "ValidatePavonImages: validating OPT_ROM_REGION_PAVON_BOOTLOADER...",
     "ValidatePavonImages: OPT_ROM_REGION_PAVON_BOOTLOADER OK"},
    {kPegTune, Plain<ValidatePegtuneImageGeneric>, kBadPegtune,
     "ValidateKesraImages: validating OPT_ROM_REGION_PAVON_PEGTUNE...",
     "ValidateKesraImages: OPT_ROM_REGION_PAVON_PEGTUNE OK"},
    {kNicFirmware, Plain<ValidateNicFirmwareImage>, kBadNicFirmware,
     "ValidateKesraImages: validating OPT_ROM_REGION_PAVON_FW_IMAGE..\n",
     "ValidateKesraImages: OPT_ROM_REGION_PAVON_FW_IMAGE OK"},
    {kFcoeBootCode, BootCode<kPavonFcoeBootCode>, kBadBootCode,
     "ValidatePavonImages: validating OPT_ROM_REGION_PAVON_BOOT_CODE_FCOE",
     "ValidatePavonImages: OPT_ROM_REGION_PAVON_BOOT_CODE_FCOE OK"},
    {kMiniDumpTemplates, nullptr, 0,
     "ValidateKesraImages: validating OPT_ROM_REGION_PAVON_MINI_DUMP_TEMPLATE...\n"},
    {kFcoeFirmware, Risc<kSupportsKesraFcoe>, kBadRiscFirmware,
     "ValidateKesraImages: validating OPT_ROM_REGION_PAVON_FW_IMAGE_FCOE...\n",
     "ValidateKesraImages: OPT_ROM_REGION_PAVON_FW_IMAGE_FCOE OK"},
    {kResetSequence, nullptr, 0, "ValidateKesraImages: validating OPT_ROM_REGION_PAVON_RESET...\n"},
};

constexpr Rule<Versions> kFennoRules[] = {
    {kRiscFirmware, Risc<kSupportsFenno>, kBadRiscFirmware,
     "ValidateFennoImages: validating OPT_ROM_REGION_FENNO_FC_RISC_FW_CODE...\n",
     "ValidateFennoImages: OPT_ROM_REGION_FENNO_FC_RISC_FW_CODE OK"},
    {kBootCode, BootCode<kFennoFcBootCode>, kBadBootCode,
     "ValidateFennoImages: validating OPT_ROM_REGION_FENNO_FC_BOOT_CODE",
     "ValidateFennoImages: OPT_ROM_REGION_FENNO_FC_BOOT_CODE OK"},
    {kTrunkingPepFirmware, Plain<ValidateFennoTrunkingPepFw>, kBadTrunkingPepFirmware,
     "ValidateFennoImages: validating OPT_ROM_REGION_FENNO_TRUNKING_PEP_FW...",
     "ValidateFennoImages: OPT_ROM_REGION_FENNO_TRUNKING_PEP_FW OK"},
    {kSignature, Plain<ValidateFennoSignatureRegion>, kBadNicBootCode,
     "ValidateFennoImages: validating OPT_ROM_REGION_FENNO_SIGNATURE",
     "ValidateFennoImages: OPT_ROM_REGION_FENNO_SIGNATURE OK OK"},
    {kPepFirmware, Plain<ValidateFennoPepFw>, kBadPepFirmware,
     "ValidateFennoImages: validating OPT_ROM_REGION_FENNO_PEP_FW...",
     "ValidateFennoImages: OPT_ROM_REGION_FENNO_PEP_FW OK"},
    {kPepSoftRom, Plain<ValidateFennoPepSoftROM>, kBadPepFirmware,
     "ValidateFennoImages: validating PEP SoftROM FW...",
     "ValidateFennoImages: OPT_ROM_REGION_FENNO_PEP_FW OK"},
    {kMpiFirmware, Plain<ValidateFennoMpiFw>, kBadBootCode,
     "ValidateFennoImages: validating OPT_ROM_REGION_FENNO_MPI_FW",
     "ValidateFennoImages: OPT_ROM_REGION_FENNO_MPI_FW OK"},
    {kExtendedMpiFirmware, Plain<ValidateFennoMpiFw>, kBadBootCode,
     "ValidateFennoImages: validating MPI FW region 0xE1",
     "ValidateFennoImages: validating MPI FW region 0xE1 OK"},
};

constexpr Rule<Components> kZoltRules[] = {
    {kRiscFirmware, AnyRisc, kBadRiscFirmware, "ValidateGenericImages: Validating Risc firmware...",
     "ValidateGenericImages: Risc firmware OK"},
    {kBootCode, ZoltBootCode<&Components::boot_code>, kBadBootCode,
     "ValidateGenericImages: Validating Boot code...", "ValidateGenericImages: Boot code OK"},
    {kBootCodeExpansion, ZoltBootCode<&Components::expansion>, kBadBootCode,
     "ValidateGenericImages: Validating Boot code expansion...",
     "ValidateGenericImages: Boot code expansion OK"},
    {kFirmwarePreload, Plain<ValidateFwPreloadArea>, kBadPreloadArea,
     "ValidateGenericImages: Validating FwArea Preload...",
     "ValidateGenericImages: FwArea Preload OK"},
    {kSignature, Plain<ValidateZoltSignatureRegion>, kBadSignatureRegion,
     "ValidateGenericImages: Validating signature region...",
     "ValidateGenericImages: Signature region OK"},
    {kFcBoardConfig, Plain<ValidateFcBoardConfig>, kBadFcBoardConfig,
     "ValidateGenericImages: Validating FC Board Config..",
     "ValidateGenericImages: FC Board Config OK"},
    {kPepBoardConfig, Plain<ValidatePEPBoardConfig>, kBadPepBoardConfig,
     "ValidateGenericImages: Validating PEP Board Config..",
     "ValidateGenericImages: PEP Board Config OK"},
    {kPepFirmware, Plain<ValidatePepFw>, kBadPepFirmware,
     "ValidateGenericImages: Validating PEP fw...", "ValidateGenericImages: PEP Fw OK"},
    {kPepSoftRom, Plain<ValidatePEPSoftROM>, kBadPepSoftRom,
     "ValidateGenericImages: Validating PEP SoftROM...", "ValidateGenericImages: PEP SoftROM OK"},
    {kMpiFirmware, Plain<ValidateMpiFw>, kBadMpiFirmware,
     "ValidateGenericImages: Validating MPI Fw", "ValidateGenericImages: MPI Fw OK"},
    {kMpiSoftRom, Plain<ValidateMPISoftROM>, kBadMpiSoftRom,
     "ValidateGenericImages: MPI SoftROM...", "ValidateGenericImages: MPI SoftROM OK"},
    {kPcieSerdes, Plain<ValidatePCIeSerdes>, kBadPcieSerdes,
     "ValidateGenericImages: Validating PCIe Serdes...", "ValidateGenericImages: PCIe Serdes OK"},
    {kFcSoftRom, Plain<ValidateFcSoftROM>, kBadFcSoftRom,
     "ValidateGenericImages: Validating FC SoftROM...", "ValidateGenericImages: OK"},
};

template <typename Record, size_t kCount>
int Dispatch(const char* name, const Rule<Record> (&rules)[kCount], const Component& component,
             Record& versions, const SubSystemInfo& adapter) {
  for (const Rule<Record>& rule : rules) {
    if (rule.region != component.entry.region) continue;
    if (rule.before != nullptr) Trace("%s", rule.before);
    if (rule.validate != nullptr && !rule.validate(component, versions, adapter))
      return rule.failure;
    if (rule.passed != nullptr) Trace("%s", rule.passed);
    return 0;
  }
  Trace("%s: Unrecognized Image Type...", name);
  return 0;
}

}  // namespace

int ValidateImages(const Component& component, Versions& versions, const SubSystemInfo& adapter) {
  return Dispatch(__func__, kFirstCnaRules, component, versions, adapter);
}

int ValidateR7NImages(const Component& component, Versions& versions,
                      const SubSystemInfo& adapter) {
  return Dispatch(__func__, kR7NRules, component, versions, adapter);
}

int ValidateKesraImages(const Component& component, Versions& versions,
                        const SubSystemInfo& adapter) {
  return Dispatch(__func__, kKesraRules, component, versions, adapter);
}

int ValidatePavonImages(const Component& component, Versions& versions,
                        const SubSystemInfo& adapter) {
  Trace("ValidatePavonImages: region = 0x%x", component.entry.region);
  return Dispatch("ValidateKesraImages", kPavonRules, component, versions, adapter);
}

int ValidateFennoImages(const Component& component, Versions& versions,
                        const SubSystemInfo& adapter) {
  Trace("ValidateFennoImages: fcDeviceID = 0x%x", adapter.fc_device_id);
  Trace("ValidateFennoImages: region = 0x%x", component.entry.region);
  return Dispatch(__func__, kFennoRules, component, versions, adapter);
}

int ValidateGenericImages(const Component& component, Components& versions,
                          const SubSystemInfo& adapter) {
  Trace("ValidateGenericImages: fcDeviceID = 0x%x", adapter.fc_device_id);
  Trace("ValidateGenericImages: region = 0x%x", component.entry.region);
  return Dispatch(__func__, kZoltRules, component, versions, adapter);
}

}  // namespace kavu
