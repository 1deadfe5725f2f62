// What the checks of image files answer.
#pragma once

namespace kavu {

// Boot code images and their chains.
inline constexpr int kBootCodeUnreadable = 3;
inline constexpr int kBootCodeWrongDevice = 4;
inline constexpr int kImageUnknownChip = 9;
inline constexpr int kBiosWrongChip = 10;
inline constexpr int kFcodeWrongChip = 11;
inline constexpr int kBiosBadChecksum = 12;
inline constexpr int kImageBadHeader = 22;
inline constexpr int kImageBadSignature = 23;
inline constexpr int kImageNotBootCode = 31;

// Firmware images. A good one is not 0.
inline constexpr int kFirmwareBadChecksum = 25;
inline constexpr int kFirmwareWrongImage = 27;
inline constexpr int kFirmwareGood = 28;
inline constexpr int kFirmwareBadSize = 29;
inline constexpr int kFirmwareBadHeader = 30;

// The image layout table of a multiboot file.
inline constexpr int kIltBadSignature = 450;
inline constexpr int kIltWrongImage = 451;
inline constexpr int kIltWrongChipRevision = 505;
inline constexpr int kIltUnknownVersion = 506;
inline constexpr int kIltUnreadableEntry = 507;

// The component for which a multiboot file was refused. Some codes serve several components.
inline constexpr int kComponentMissing = -1;
inline constexpr int kComponentWrongRevision = -3;
inline constexpr int kComponentTooLarge = -4;
inline constexpr int kBadNicBootCode = -5;
inline constexpr int kBadMpiImage = -6;
inline constexpr int kBadEdcFirmware = -7;
inline constexpr int kBadBootCode = -8;
inline constexpr int kBadRiscFirmware = -9;
inline constexpr int kBadBootloader = -10;
inline constexpr int kBadPegtune = -11;
inline constexpr int kBadCrbInit = -12;
inline constexpr int kBadNicFirmware = -13;
inline constexpr int kBadResetSequence = -15;
inline constexpr int kBadMiniDumpTemplate = -16;
inline constexpr int kBadPepSoftRom = -31;
inline constexpr int kBadPepFirmware = -33;
inline constexpr int kBadTrunkingPepFirmware = -34;
inline constexpr int kBadSignatureRegion = -36;
inline constexpr int kBadMpiFirmware = -37;
inline constexpr int kBadPreloadArea = -38;
inline constexpr int kBadFcBoardConfig = -39;
inline constexpr int kBadPepBoardConfig = -40;
inline constexpr int kBadMpiSoftRom = -41;
inline constexpr int kBadPcieSerdes = -42;
inline constexpr int kBadFcSoftRom = -43;

}  // namespace kavu
