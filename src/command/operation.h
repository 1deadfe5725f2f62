// The operation that a command word selects among those that it offers.
#pragma once

#include <cstdint>

namespace kavu {

// A code means something only together with its command, so two commands may share one.
enum class Operation : int32_t {
  kNone = -1,

  // -i
  kGeneralInfo = 110,
  kVpd = 111,
  kPciFunction = 112,
  kFlashVersions = 162,
  kTransceiverCheck = 180,
  kReferenceClock = 189,

  // -pl
  kUdevList = 0,
  kUdevListSelected = 1,
  kUdevSet = 2,
  kUdevDelete = 3,

  // -dm
  kDmiGeneral = 36,
  kDmiDetails = 37,
  kDmiSave = 38,

  // -r
  kNvramSave = 172,
  kNvramDump = 173,

  // -e; the forms without "Bios" serve the UEFI and NVMe modes.
  kBiosBootShow = 230,
  kBiosBootEnable = 231,
  kBiosBootDisable = 232,
  kBootShow = 233,
  kBootEnable = 234,
  kBootDisable = 235,
  kBootSetEntries = 236,
  kBootClearEntries = 237,
  kBiosBootClearPrimary = 238,
  kBootClearPrimary = 239,

  // -mbiv
  kMemoImageVersion = 46,
  kAdapterImageVersion = 47,
  kFileImageVersion = 48,
  kCrbInitVersion = 122,
  kActiveRegions = 134,
  kMemoFamilyVersion = 144,
  kMemoRecord = 146,
  kOemPackageVersion = 147,
  kCheckImageFile = 157,
  kReportImageFile = 158,
  kScanImageFile = 161,
  kActivatePrimary = 181,
  kActivateSecondary = 182,
  kActivatePrimaryBoardConfig = 185,
  kActivateSecondaryBoardConfig = 186,
  kActivatePrimaryNvram = 187,
  kActivateSecondaryNvram = 188,
  kPegtuneVersion = 218,

  // -fwdump, -trace, -mpidump
  kFirmwareDumpRaw = 43,
  kFirmwareDumpText = 44,
  kFirmwareDumpForce = 45,
  kFceTrace = 149,
  kMpiDumpTrigger = 216,
  kMpiDumpSave = 217,

  // -tr, -tm
  kTemperatureInfo = 114,
  kTemperatureMonitor = 160,

  // -sfp and -sfpupdate, which keep the code in their own option records.
  kEdcLoad = 14,
  kEdcSave = 15,
  kEdcVersion = 16,
  kEdcStatus = 17,
  kEdcConfig = 118,
  kSfpFirmwareLoad = 244,
  kSfpFirmwareSave = 245,
  kSfpFirmwareVersion = 246,

  // -dport, -rdp
  kDPortInfo = 139,
  kDPortEnable = 140,
  kDPortDisable = 141,
  kDPortShow = 142,
  kRdpInfo = 150,

  // -scm
  kScmCheck = 163,
  kScmConfig = 164,
  kScmEnable = 165,
  kScmDisable = 166,
  kScmStatistics = 167,
  kScmTargetStatistics = 168,
  kScmPortStatus = 169,
  kScmClear = 170,
  kScmProfile = 171,
  kScmMonitor = 183,

  // -vp
  kVportList = 100,
  kVportCreate = 101,
  kVportDelete = 102,
  kVportBind = 103,
  kVportUnbind = 104,

  // -lunqos
  kLunQosInfo = 152,
  kLunQosConfigure = 153,
  kLunQosSave = 154,

  // -fec
  kFecInfo = 124,
  kFecEnable = 125,
  kFecDisable = 126,
  kFecStatistics = 143,
  kFecClear = 148,

  // -bbcr
  kBbcrInfo = 127,
  kBbcrEnable = 128,
  kBbcrDisable = 129,
  kBbcrStatistics = 130,

  // -ss
  kSmartSanInfo = 131,
  kSmartSanEnable = 132,
  kSmartSanDisable = 133,

  // -u, -sp, -pcl, -sd
  kPreloadTableSave = 6,
  kPreloadTableUpdate = 7,
  kPreloadTableVersion = 50,
  kPreloadTableDebugSave = 999,
  kSerdesTableUpdate = 4,
  kSerdesTableSave = 5,
  kSerdesTableVersion = 49,
  kPepConfigVersion = 135,
  kPepConfigUpdate = 137,
  kPepConfigSave = 138,
  kSerdesParameters = 26,

  // -pc
  kPersonalityShow = 33,
  kPersonalityFc = 34,
  kPersonalityCna = 35,

  // -cna
  kCnaGeneralInfo = 18,
  kCnaUpdateConfig = 19,
  kCnaSaveConfig = 20,
  kCnaDcbInfo = 21,
  kCnaDcbSet = 22,
  kCnaStatistics = 23,
  kCnaTlvDetail = 24,
  kCnaTlvRaw = 25,
  kCnaUpdateBoardConfig = 27,
  kCnaSaveBoardConfig = 28,
  kCnaUpdateIscsiParameters = 29,
  kCnaVerifyIscsiParameters = 30,
  kCnaUpdateIscsiDefaults = 31,
  kCnaVerifyIscsiDefaults = 32,
  kCnaFcfInfo = 116,
  kCnaFcfSet = 117,

  // -vfaboem
  kFactoryLoadCnaBoardConfig = 51,
  kFactoryLoadFcNvram = 52,
  kFactoryLoadFcoeNvram = 53,
  kFactoryLoadPreloadTable = 54,
  kFactoryLoadPreloadJumpArea = 55,
  kFactoryLoadFeatureConfig = 56,
  kFactoryLoadFcBoardConfig = 57,
  kFactoryLoadResetSequence = 58,
  kFactoryLoadMiniDumpTemplate = 59,
  kFactoryLoadImage = 60,
  kFactoryLoadUserInfo = 61,
  kFactoryLoadEportParameters = 62,
  kFactoryLoadDefaultConfig = 63,
  kFactoryLoadActiveConfig = 64,
  kFactoryLoadFlashLayout = 65,
  kFactoryLoadIscsiDefaults = 66,
  kFactoryLoadIscsiParameters = 67,
  kFactoryPopulateIfcb = 68,
  kFactoryLoadDcbxParameters = 69,
  kFactoryEraseIscsiDriverRegion = 70,
  kFactoryLoadFcSerdes = 71,
  kFactoryLoadFcFirmware = 72,
  kFactoryLoadFcoeFirmware = 73,
  kFactoryLoadSoftRom = 74,
  kFactoryLoadPepBoardConfig = 75,
  kFactoryLoadPepSoftRom = 76,
  kFactoryLoadPepBoardConfigDirect = 77,
  kFactoryRepairBootCode = 78,
  kFactorySaveFcNvram = 80,
  kFactorySaveFcoeNvram = 81,
  kFactorySaveCnaBoardConfig = 82,
  kFactoryVerifyFcNvram = 83,
  kFactoryVerifyFcoeNvram = 84,
  kFactoryVerifyFeatureConfig = 85,
  kFactoryVerifyFcBoardConfig = 86,
  kFactoryVerifyFlashLayout = 87,
  kFactoryVerifyEportParameters = 88,
  kFactoryVerifyDefaultConfig = 89,
  kFactoryVerifyActiveConfig = 90,
  kFactoryVerifyImage = 91,
  kFactoryVerifyResetSequence = 92,
  kFactoryVerifyUserInfo = 93,
  kFactoryVerifyMiniDumpTemplate = 94,
  kFactoryVerifyPreloadTable = 95,
  kFactorySaveFcBoardConfig = 96,
  kFactorySaveFlashNvram = 97,
  kFactorySaveFeatureConfig = 98,
  kFactorySaveRegion = 99,
  kFactoryEraseCrbInit = 106,
  kFactoryEraseNicBootCode = 107,
  kFactoryEraseIscsiBootCode = 108,
  kFactoryEraseRegion = 109,
  kFactoryEraseFcoeBootCode = 155,
  kFactoryLoadRegion = 200,
  kFactoryUpdateConfig = 201,
  kFactoryFwps = 202,
};

// The operations of -fcoe.
enum class TolvaOperation : int32_t {
  kNone = -1,
  kInfo = 0,
  kGetParameters = 1,
  kSetParameters = 2,
  kReset = 3,
  kLoadFirmware = 4,
  kMonitorAsic = 6,
  kMonitorCpu = 7,
  kMonitorEthernetPort0 = 8,
  kMonitorEthernetPort1 = 9,
  kMonitorEthernetLif0 = 10,
  kMonitorEthernetLif1 = 11,
  kMonitorFcPort0 = 12,
  kMonitorFcPort1 = 13,
  kMonitorFcLif0 = 14,
  kMonitorFcLif1 = 15,
  kMonitorNslPort0 = 16,
  kMonitorNslPort1 = 17,
  kIncomplete = 18,  // --log or --mon, before the word that says which
  kLogList = 19,
  kLogById = 20,
  kReadMemory = 21,
  kWriteMemory = 22,
  kModifyMemory = 23,
  kPanicLog = 24,
};

}  // namespace kavu
