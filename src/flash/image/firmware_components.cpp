#include "flash/image/firmware_components.h"

#include <algorithm>

#include "adapter/mpi_config_header.h"
#include "flash/image/firmware_image.h"
#include "flash/image/image_results.h"
#include "frame/log.h"

namespace kavu {
namespace {

// The header of EDC firmware and of the first converged generation's MPI firmware.
struct ShortHeader {
  uint32_t cookie;
  Version3 version;
  uint32_t supported;
};

constexpr size_t kShortVersionField = 17;
constexpr size_t kShortSupportedField = 32;
constexpr uint32_t kEdcCookie = 0x5555BBBB;
constexpr uint32_t kEdcSupported = 0x20000008;
constexpr uint32_t kMpiSupported = 0x10000008;

constexpr size_t kLargestMpiConfig = 0x10000;

// Reads the header and records its version in `field`.
std::optional<ShortHeader> TakeShortHeader(ByteView firmware, ByteWriter field) {
  const auto supported = firmware.Be32(kShortSupportedField);
  if (!supported) return std::nullopt;
  const ShortHeader header = {.cookie = *firmware.U32(0),
                              .version = *firmware.Array<3>(kShortVersionField),
                              .supported = *supported};
  StoreVersion(field, header.version);
  return header;
}

// Reads and traces the header, and records its version in `field`.
std::optional<FirmwareHeader> TakeRiscHeader(ByteView firmware, ByteWriter field) {
  const auto header = GetFirmwareHeader(firmware);
  if (header) {
    StoreVersion(field, header->version());
    PrintFirmwareHeader(*header);
  }
  return header;
}

// Its header, and the sums of its two segments as they stand in the file: a component cut short or
// damaged is refused, since nothing seals it again.
bool IsGoodRiscFirmware(const Component& firmware, ByteWriter field, uint32_t supported) {
  const auto header = TakeRiscHeader(firmware.bytes, field);
  return header && ValidateFirmwareGeneric(firmware.entry, supported, *header) &&
         computeFirmwareChecksum(firmware.bytes) == kFirmwareGood;
}

bool ValidateEdcFirmware(const ILTRegionEntry& entry, const ShortHeader& header) {
  const auto [major, minor, sub_minor] = header.version;
  Trace("PrintEdcFirmwareHeader: Cookie  : %X", header.cookie);
  Trace("PrintEdcFirmwareHeader: EDC Version : %d.%d.%d", major, minor, sub_minor);
  return header.version == entry.version && header.cookie == kEdcCookie &&
         header.supported == kEdcSupported;
}

bool ValidateMpiFirmware(const ILTRegionEntry& entry, const ShortHeader& header) {
  const auto [major, minor, sub_minor] = header.version;
  CoreTrace("PrintMpiFirmwareHeader: MPI Version : %d.%d.%d", major, minor, sub_minor);
  Trace("PrintMpiFirmwareHeader: Supported   : %X", header.supported);
  return header.version == entry.version && header.supported == kMpiSupported;
}

// The two versions are only traced.
bool ValidateMpiCfgParamsSignature(const ILTRegionEntry& entry, const MpiCfgParamsHeader& header) {
  Trace("ValidateMpiCfgParamsSignature: ILT region->regionVerMajor= %d", entry.version[0]);
  Trace("ValidateMpiCfgParamsSignature: ILT region->regionVerMinor= %d", entry.version[1]);
  Trace("ValidateMpiCfgParamsSignature: ILT region->regionVerSubMinor= %d", entry.version[2]);
  Trace("ValidateMpiCfgParamsSignature: signature=0x%x MPI version=%d.%d.%d", header.signature,
        header.version[0], header.version[1], header.version[2]);
  return header.signature == kMpiCfgSignature;
}

}  // namespace

bool ValidateFirmwareGeneric(const ILTRegionEntry& entry, uint32_t supported,
                             const FirmwareHeader& header) {
  return std::equal(entry.version.begin(), entry.version.end(), header.version_words.begin()) &&
         header.supported == supported;
}

bool ValidateRiscFirmwareImage(const Component& firmware, FlashImageVersionRecord& versions) {
  const bool good = IsGoodRiscFirmware(firmware, versions.RiscFirmware.New, kSupportsFirstCna);
  Trace(good ? "ValidateImages:  validate FC Firmware successfully."
             : "ValidateImages:  Unable to validate FC Firmware.");
  return good;
}

bool ValidateRiscFirmwareImageGeneric(const Component& firmware, FlashImageVersionRecord& versions,
                                      uint32_t supported) {
  const bool good = IsGoodRiscFirmware(firmware, versions.RiscFirmware.New, supported);
  Trace(good ? "ValidateRiscFirmwareImageGeneric:  validate Risc Firmware successfully."
             : "ValidateRiscFirmwareImageGeneric:  Unable to validate Risc Firmware.");
  return good;
}

bool ValidateRiscFirmware(const Component& firmware, FlashComponentsVersionRecord& versions,
                          uint32_t supported) {
  const bool good = IsGoodRiscFirmware(firmware, versions.risc_firmware, supported);
  if (!good) Trace("ValidateRiscFirmware: Unable to validate Risc firmware!");
  Trace("ValidateRiscFirmware: return %u", good);
  return good;
}

int ValidateRiscFirmwareGeneric(ByteView firmware, FlashImageVersionRecord& versions,
                                uint32_t supported) {
  const auto header = TakeRiscHeader(firmware, versions.RiscFirmware.New);
  Trace("ValidateRiscFirmwareGeneric: supported_value=0x%x", supported);
  const bool good = header && header->supported == supported && header->says_firmware;
  const int status = good ? kFirmwareGood : kFirmwareBadHeader;
  Trace("ValidateRiscFirmwareGeneric: returns %d", status);
  return status;
}

bool ValidateEdcFirmwareImage(const Component& firmware, FlashImageVersionRecord& versions) {
  const auto header = TakeShortHeader(firmware.bytes, versions.EdcFirmware.New);
  if (header && ValidateEdcFirmware(firmware.entry, *header)) return true;
  Trace("ValidateEdcFirmwareImage: Unable to validate EDC Firmware.");
  return false;
}

bool ValidateMpiFirmwareImage(const Component& firmware, FlashImageVersionRecord& versions) {
  const auto header = TakeShortHeader(firmware.bytes, versions.MpiFirmware.New);
  if (header && ValidateMpiFirmware(firmware.entry, *header)) return true;
  Trace("ValidateMpiFirmwareImage: Unable to validate Mpi Firmware image.");
  return false;
}

bool ValidateMpiConfigParamImage(const Component& config, FlashImageVersionRecord& versions) {
  const auto refuse = [](const char* why) {
    Trace("ValidateMpiConfigParamImage: %s", why);
    return false;
  };
  const auto header = GetMpiCfgParamsHeader(config.bytes);
  if (!header) return refuse("Unable to get MPI Cfg data");
  StoreVersion(versions.MpiConfig.New, header->version);
  PrintMpiCfgParamsHeaderInfo(*header);
  if (!ValidateMpiCfgParamsSignature(config.entry, *header)) {
    return refuse("Unable to validate Mpi config param image (Signature mismatched)");
  }
  if (config.bytes.size() > kLargestMpiConfig) return refuse("Unable to get MPI Cfg data");
  if (!VerifyMpiCfgParamsHeaderChkSum(config.bytes, *header)) {
    return refuse("Unable to validate Mpi config param image (Invalid checksum)");
  }
  Trace("ValidateMpiConfigParamImage: Mpi config param image OK");
  return true;
}

}  // namespace kavu
