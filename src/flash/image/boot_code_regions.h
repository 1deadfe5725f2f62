// The validators of the boot code regions of a multiboot image.
#pragma once

#include <cstdint>

#include "flash/image/version_records.h"
#include "frame/bytes.h"

namespace kavu {

// What the boot code of one PCI function of one generation has to be.
struct BootCodeRule;
extern const BootCodeRule kFirstCnaFcoeBootCode;
extern const BootCodeRule kFirstCnaNicBootCode;
extern const BootCodeRule kR7NFcoeBootCode;
extern const BootCodeRule kR7NIscsiBootCode;
extern const BootCodeRule kR7NNicBootCode;
extern const BootCodeRule kR7NNicPartition;
extern const BootCodeRule kKesraFcBootCode;
extern const BootCodeRule kKesraFcoeBootCode;
extern const BootCodeRule kKesraIscsiBootCode;
extern const BootCodeRule kKesraNicBootCode;
extern const BootCodeRule kPavonNicBootCode;
extern const BootCodeRule kPavonFcoeBootCode;
extern const BootCodeRule kPavonIscsiBootCode;
extern const BootCodeRule kFennoFcBootCode;

// Checks the chain, records its versions and, where the rule asks for it, checks the locator
// behind it. `fc_device_id` serves the Fenno rule, which names no function of its own.
bool ValidateBootCode(const BootCodeRule& rule, ByteView boot_code,
                      FlashImageVersionRecord& versions, uint16_t fc_device_id);
// The same for the boot code of a Zolt image, or for its expansion.
bool ValidateZoltFCBootCode(ByteView boot_code, BootCodeVersions& versions, uint16_t fc_device_id);

}  // namespace kavu
