// The manufacturing operations that are limited to a family. operation.h runs them.
#pragma once

#include "factory/operation.h"

namespace kavu::factory {

// NVRAM, from a definition file.
extern const FactoryOperation kLoadFcNvram;
extern const FactoryOperation kLoadFcoeNvram;

// Configuration tables, from data files.
extern const FactoryOperation kLoadPreloadTable;
extern const FactoryOperation kLoadJumpTable;
extern const FactoryOperation kLoadFcBoardConfig;
extern const FactoryOperation kLoadSerdesArea;
extern const FactoryOperation kLoadPepBoardConfig;
extern const FactoryOperation kLoadFlashLayout;

// The areas of the converged adapters, from and to data files.
extern const FactoryOperation kLoadFeatureConfig;
extern const FactoryOperation kLoadUserInfo;
extern const FactoryOperation kLoadActiveConfig;
extern const FactoryOperation kLoadDefaultConfig;
extern const FactoryOperation kLoadCnaBoardConfig;
extern const FactoryOperation kSaveCnaBoardConfig;
extern const FactoryOperation kSaveFcBoardConfig;
extern const FactoryOperation kLoadEPortParameters;
extern const FactoryOperation kLoadR7NDcbxParameters;
// The same with the refusals of the other areas; no command word has this form.
extern const FactoryOperation kLoadDcbxParameters;

// iSCSI. The control block is rebuilt for one port only, and by no command word.
extern const FactoryOperation kLoadIscsiDefaults;
extern const FactoryOperation kLoadIscsiParameters;
extern const FactoryOperation kPopulateIscsiControlBlock;
extern const FactoryOperation kEraseIscsiDriverRegion;

// A multiboot image, and single regions from binary files.
extern const FactoryOperation kLoadImage;
extern const FactoryOperation kLoadFcFirmware;
extern const FactoryOperation kLoadFcoeFirmware;
extern const FactoryOperation kLoadSoftRom;
extern const FactoryOperation kLoadResetSequence;
extern const FactoryOperation kLoadMiniDumpTemplates;
extern const FactoryOperation kLoadPepSoftRom;

// Erasures on Kesra.
extern const FactoryOperation kEraseCrbInit;
extern const FactoryOperation kEraseNicBootCode;
extern const FactoryOperation kEraseIscsiBootCode;
extern const FactoryOperation kEraseFcoeBootCode;

}  // namespace kavu::factory
