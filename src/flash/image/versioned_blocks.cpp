#include "flash/image/versioned_blocks.h"

#include "flash/image/component_versions.h"
#include "frame/checksum.h"
#include "frame/log.h"

namespace kavu {
namespace {

using enum VersionPlace;
using enum VersionStyle;

constexpr uint32_t kSignatureMark = 0x534B3830;
constexpr size_t kSignatureVersionField = 5;
constexpr size_t kSignatureChecksumField = 8;
constexpr size_t kSignatureLengthField = 12;
constexpr size_t kSignatureTailField = 388;

// Stores the block's version in `field`, and traces it after `label`.
bool Record(const Component& block, VersionPlace place, ByteWriter field, const char* label,
            VersionStyle style = kPlain) {
  const auto version = ReadComponentVersion(block.bytes, place);
  if (!version) return false;
  StoreVersion(field, *version);
  const size_t parts = place == kFirmwareHeader ? sizeof(Version3) : sizeof(Version4);
  Trace("%s%s", label, FormatVersion(*version, parts, style).c_str());
  return true;
}

bool Traced(const char* name, bool result) {
  Trace("%s: return %d", name, result);
  return result;
}

bool IsGoodSignatureRegion(ByteView block, Version3& version) {
  const auto tail = block.U32(kSignatureTailField);
  if (!tail) return false;
  Trace("ValidateZoltSignatureRegion: Skt Signature=0x%x", *block.U32(0));
  if (block.U32(0) != kSignatureMark) return true;
  Trace("ValidateZoltSignatureRegion: Skt Tail Signature=0x%x", *tail);
  if (tail != kSignatureMark) return true;

  const uint32_t length = *block.U32(kSignatureLengthField);
  Trace("ValidateZoltSignatureRegion: Skt checksume=0x%x", *block.U32(kSignatureChecksumField));
  Trace("ValidateZoltSignatureRegion: Skt length=0x%x", length);
  const auto summed = block.Slice(0, length);
  if (!summed || VerifyChecksum32(*summed, kSignatureChecksumField) != 0) return false;

  const auto [sub_minor, minor, major] = *block.Array<3>(kSignatureVersionField);
  version = {major, minor, sub_minor};
  Trace("ValidateZoltSignatureRegion: %d.%d.%d", major, minor, sub_minor);
  return true;
}

}  // namespace

bool ValidateFennoMpiFw(const Component& block, FlashImageVersionRecord& versions) {
  return Traced(__func__, Record(block, kFirmwareHeader, versions.MpiFirmware.New,
                                 "ValidateFennoMpiFw: MPI Fw = ", kPaddedButFirst));
}

bool ValidateFennoPepFw(const Component& block, FlashImageVersionRecord& versions) {
  return Traced(__func__, Record(block, kPepHeader, versions.EdcFirmware.New,
                                 "ValidateFennoPepFw: PEP FW version = ", kPaddedButFirst));
}

bool ValidateFennoPepSoftROM(const Component& block, FlashImageVersionRecord& versions) {
  return Traced(__func__,
                Record(block, kPepHeader, versions.Bootloader.New,
                       "ValidateFennoPepSoftROM: PEP SoftROM version = ", kPaddedButFirst));
}

bool ValidateFennoTrunkingPepFw(const Component& block, FlashImageVersionRecord&) {
  return Traced(__func__, block.in_image);
}

bool ValidateFennoSignatureRegion(const Component& block, FlashImageVersionRecord&) {
  return Traced("ValidatePavonNICBootCode", block.in_image);
}

bool ValidateMpiFw(const Component& block, FlashComponentsVersionRecord& versions) {
  return Traced(__func__, Record(block, kFirmwareHeader, versions.mpi_firmware, "ValidateMpiFw: "));
}

bool ValidateMPISoftROM(const Component& block, FlashComponentsVersionRecord& versions) {
  return Traced(__func__,
                Record(block, kFirmwareHeader, versions.mpi_soft_rom, "ValidateMPISoftROM: "));
}

bool ValidatePepFw(const Component& block, FlashComponentsVersionRecord& versions) {
  return Record(block, kPepHeader, versions.pep_firmware, "ValidatePepFw: PEP FW version = ");
}

bool ValidatePEPSoftROM(const Component& block, FlashComponentsVersionRecord& versions) {
  return Record(block, kPepHeader, versions.pep_soft_rom,
                "ValidatePEPSoftROM: PEP SoftROM version = ");
}

bool ValidatePEPBoardConfig(const Component& block, FlashComponentsVersionRecord& versions) {
  return Record(block, kConfigBlock, versions.pep_board_config,
                "ValidatePEPBoardConfig: PEP Board Config version = ");
}

bool ValidateFwPreloadArea(const Component& block, FlashComponentsVersionRecord& versions) {
  return Record(block, kConfigBlock, versions.firmware_preload,
                "ValidateFwPreloadArea: FW Preload Version=", kHex);
}

bool ValidateFcBoardConfig(const Component& block, FlashComponentsVersionRecord& versions) {
  return Record(block, kConfigBlock, versions.fc_board_config,
                "ValidateFcBoardConfig: FW Preload Version=", kHex);
}

bool ValidatePCIeSerdes(const Component& block, FlashComponentsVersionRecord& versions) {
  return Record(block, kConfigBlock, versions.pcie_serdes,
                "ValidateFcBoardConfig: PCIe Serdes Version=", kHex);
}

bool ValidateFcSoftROM(const Component& block, FlashComponentsVersionRecord&) {
  Trace("ValidateFcSoftROM: return bRet=%d", block.in_image);
  return block.in_image;
}

bool ValidateZoltSignatureRegion(const Component& block, FlashComponentsVersionRecord& versions) {
  Trace("ZoltOnlineFlashUpdate: ILT Region Len=0x%x", block.entry.size);
  const bool good = IsGoodSignatureRegion(block.bytes, versions.signature);
  Trace(good ? "ValidateZoltSignatureRegion: return OK"
             : "ValidateZoltSignatureRegion: Invalid data!");
  return good;
}

bool GetPepFwVersion(const Component& block, FlashComponentsVersionRecord& versions) {
  return Record(block, kPepHeader, versions.pep_firmware, "GetPepFwVersion: PEP FW version = ");
}

bool GetPEPSoftROMVersion(const Component& block, FlashComponentsVersionRecord& versions) {
  return Record(block, kPepHeader, versions.pep_soft_rom,
                "GetPEPSoftROMVersion: PEP SoftROM version = ");
}

bool GetRiscFirmwareVersionFromFlashImage(const Component& firmware,
                                          FlashComponentsVersionRecord& versions) {
  if (!Record(firmware, kFirmwareHeader, versions.risc_firmware,
              "GetRiscFirmwareVersionFromFlashImage: Risc FW version = ")) {
    return false;
  }
  PrintFirmwareHeader(*GetFirmwareHeader(firmware.bytes));
  Trace("GetRiscFirmwareVersionFromFlashImage: OK");
  return true;
}

}  // namespace kavu
