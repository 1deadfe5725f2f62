// The codes of the flash regions. A "Secondary" code is the other copy of the region before it.
#pragma once

#include <cstdint>

namespace zdm::region {

// Views that span several regions.
inline constexpr uint32_t kWholeFlash = 0xFF;
inline constexpr uint32_t kBootCodeAndFirmware = 0x05;

// Fibre Channel firmware and boot code.
inline constexpr uint32_t kRiscFirmware = 0x01;
inline constexpr uint32_t kRiscFirmwareSecondary = 0x02;
inline constexpr uint32_t kSoftRom = 0x03;
inline constexpr uint32_t kBootCode = 0x07;
inline constexpr uint32_t kBootCodeSecondary = 0x09;
inline constexpr uint32_t kBootCodeExpansion = 0x11;
inline constexpr uint32_t kBootCodeExpansionSecondary = 0x0A;
inline constexpr uint32_t kFirmwareExpansion = 0x12;
inline constexpr uint32_t kFirmwarePreload = 0x13;
inline constexpr uint32_t kFirmwarePreloadSecondary = 0x107;
inline constexpr uint32_t kSerdes = 0x2B;
inline constexpr uint32_t kFcBoardConfig = 0xBA;
inline constexpr uint32_t kFcBoardConfigSecondary = 0x10B;
inline constexpr uint32_t kFcSoftRom = 0x103;
inline constexpr uint32_t kFcSoftRomSecondary = 0x10A;
inline constexpr uint32_t kJumpTable = 0xA5;
inline constexpr uint32_t kFennoJumpTable = 0xCE;
inline constexpr uint32_t kEdcRequest = 0xFE;

// Management processor (MPI) and PCIe processor (PEP).
inline constexpr uint32_t kMpiFirmware = 0xD3;
inline constexpr uint32_t kMpiFirmwareSecondary = 0xF0;
inline constexpr uint32_t kExtendedMpiFirmware = 0xE1;
inline constexpr uint32_t kExtendedMpiFirmwareSecondary = 0xE5;
inline constexpr uint32_t kMpiSoftRom = 0x101;
inline constexpr uint32_t kMpiSoftRomSecondary = 0x108;
inline constexpr uint32_t kPepFirmware = 0xD1;
inline constexpr uint32_t kPepFirmwareSecondary = 0xF1;
inline constexpr uint32_t kPepSoftRom = 0xD2;
inline constexpr uint32_t kPepSoftRomSecondary = 0x105;
inline constexpr uint32_t kPepBoardConfig = 0xCF;
inline constexpr uint32_t kPepBoardConfigSecondary = 0x106;
inline constexpr uint32_t kTrunkingPepFirmware = 0x66;
inline constexpr uint32_t kTrunkingPepFirmwareSecondary = 0x67;
inline constexpr uint32_t kTrunkingPepFirmwareSpare = 0x68;
inline constexpr uint32_t kPcieSerdes = 0x102;
inline constexpr uint32_t kPcieSerdesSecondary = 0x109;

// Bookkeeping.
inline constexpr uint32_t kFlashLayout = 0x1C;
inline constexpr uint32_t kSignature = 0x9E;
inline constexpr uint32_t kSignatureSecondary = 0x9F;
inline constexpr uint32_t kImageStatus = 0x95;
inline constexpr uint32_t kImageStatusSecondary = 0x96;
inline constexpr uint32_t kAuxImageStatus = 0x125;
inline constexpr uint32_t kAuxImageStatusSecondary = 0x126;
inline constexpr uint32_t kKesraMemoBlock = 0x89;
inline constexpr uint32_t kMemoBlock = 0xDF;
inline constexpr uint32_t kMemoBlockSecondary = 0x124;
inline constexpr uint32_t kMemoBlockListedCopy = 0x211;

// VPD and NVRAM of ports 1 to 4. Fenno has the "Set2" copies and Zolt the "Secondary" ones.
inline constexpr uint32_t kVpd0 = 0x14;
inline constexpr uint32_t kVpd0Secondary = 0x10C;
inline constexpr uint32_t kVpd1 = 0x16;
inline constexpr uint32_t kVpd1Secondary = 0x10E;
inline constexpr uint32_t kVpd2 = 0xD4;
inline constexpr uint32_t kVpd2Secondary = 0x110;
inline constexpr uint32_t kVpd3 = 0xD6;
inline constexpr uint32_t kVpd3Secondary = 0x112;
inline constexpr uint32_t kNvram0 = 0x15;
inline constexpr uint32_t kNvram0Secondary = 0x10D;
inline constexpr uint32_t kNvram1 = 0x17;
inline constexpr uint32_t kNvram1Secondary = 0x10F;
inline constexpr uint32_t kNvram2 = 0xD5;
inline constexpr uint32_t kNvram2Secondary = 0x111;
inline constexpr uint32_t kNvram3 = 0xD7;
inline constexpr uint32_t kNvram3Secondary = 0x113;
inline constexpr uint32_t kVpd0Set2 = 0x50;
inline constexpr uint32_t kVpd1Set2 = 0x52;
inline constexpr uint32_t kVpd2Set2 = 0xD8;
inline constexpr uint32_t kVpd3Set2 = 0xDA;
inline constexpr uint32_t kNvram0Set2 = 0x51;
inline constexpr uint32_t kNvram1Set2 = 0x53;
inline constexpr uint32_t kNvram2Set2 = 0xD9;
inline constexpr uint32_t kNvram3Set2 = 0xDB;
inline constexpr uint32_t kVpd0Set2Secondary = 0x115;
inline constexpr uint32_t kNvram0Set2Secondary = 0x116;
inline constexpr uint32_t kVpd1Set2Secondary = 0x117;
inline constexpr uint32_t kNvram1Set2Secondary = 0x118;
inline constexpr uint32_t kVpd2Set2Secondary = 0x119;
inline constexpr uint32_t kNvram2Set2Secondary = 0x11A;
inline constexpr uint32_t kVpd3Set2Secondary = 0x11B;
inline constexpr uint32_t kNvram3Set2Secondary = 0x11C;
inline constexpr uint32_t kDefaultNvram0 = 0x191;
inline constexpr uint32_t kDefaultNvram1 = 0x193;
inline constexpr uint32_t kDefaultNvram2 = 0x195;
inline constexpr uint32_t kDefaultNvram3 = 0x197;
inline constexpr uint32_t kFcoeNvram0 = 0xAA;
inline constexpr uint32_t kFcoeNvram1 = 0xAC;
inline constexpr uint32_t kGlobalNvram = 0x18;

// Virtual ports and NVMe boot.
inline constexpr uint32_t kNpivConfig0 = 0x29;
inline constexpr uint32_t kNpivConfig0Secondary = 0x11E;
inline constexpr uint32_t kNpivConfig1 = 0x2A;
inline constexpr uint32_t kNpivConfig1Secondary = 0x11F;
inline constexpr uint32_t kNpivConfig2 = 0x5E;
inline constexpr uint32_t kNpivConfig2Secondary = 0x120;
inline constexpr uint32_t kNpivConfig3 = 0x5F;
inline constexpr uint32_t kNpivConfig3Secondary = 0x121;
inline constexpr uint32_t kNvmeBootParameters = 0x21;
inline constexpr uint32_t kNvmeParameters = 0x14E;
inline constexpr uint32_t kNvmeParametersSecondary = 0x179;

// The first converged chips.
inline constexpr uint32_t kNicBootCode = 0x2E;
inline constexpr uint32_t kNicVpd0 = 0x2C;
inline constexpr uint32_t kNicVpd1 = 0x2D;
inline constexpr uint32_t kNicMpiFirmware = 0x40;
inline constexpr uint32_t kMpiConfig = 0x41;
inline constexpr uint32_t kEdcFirmware = 0x45;

// R7N, Kesra and Pavon.
inline constexpr uint32_t kIscsiBootCode = 0x4F;
inline constexpr uint32_t kIscsiParameters = 0x65;
inline constexpr uint32_t kIscsiDefaultsCopy = 0x69;
inline constexpr uint32_t kIscsiDriverUse = 0x6E;
inline constexpr uint32_t kIscsiFactoryDefaults = 0x6F;
inline constexpr uint32_t kCrbInit = 0x70;
inline constexpr uint32_t kBoardConfig = 0x71;
inline constexpr uint32_t kBootLoader = 0x72;
inline constexpr uint32_t kPegTune = 0x73;
inline constexpr uint32_t kR7nB0Firmware = 0x74;
inline constexpr uint32_t kNicFirmware = 0x97;
inline constexpr uint32_t kNicFunction0BootCode = 0x78;
inline constexpr uint32_t kNicFunction1BootCode = 0x79;
inline constexpr uint32_t kNicFunction2BootCode = 0x7A;
inline constexpr uint32_t kNicFunction3BootCode = 0x7B;
inline constexpr uint32_t kDcbx0 = 0x76;
inline constexpr uint32_t kDcbx1 = 0x85;
inline constexpr uint32_t kDcbx2 = 0xA7;
inline constexpr uint32_t kDcbx3 = 0xA8;
inline constexpr uint32_t kUserInfo = 0x80;
inline constexpr uint32_t kAdapterVpd = 0x81;
inline constexpr uint32_t kFeatureConfig = 0x82;
inline constexpr uint32_t kDefaultConfig = 0x91;
inline constexpr uint32_t kActiveConfig = 0x93;
inline constexpr uint32_t kFcoeBootCode = 0xA2;
inline constexpr uint32_t kMiniDumpTemplates = 0xA3;
inline constexpr uint32_t kFcoeFirmware = 0xA4;
inline constexpr uint32_t kKesraBoardConfig = 0xA6;
inline constexpr uint32_t kResetSequence = 0xB1;

}  // namespace zdm::region
