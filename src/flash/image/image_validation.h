// Validates every component that a multiboot image holds for an adapter, and records the versions
// of the image and of its components. The result is the number of components, which the caller
// compares with its counter's, or the negative code of the first that fails.
#pragma once

#include <cstdint>

#include "adapter/subsystem_info.h"
#include "flash/image/version_records.h"
#include "frame/bytes.h"

namespace kavu {

// The first converged generation and R7N visit the components of every chip revision.
int ValidateImageComponents(ByteView image, uint16_t card_type, FlashImageVersionRecord& versions,
                            const SubSystemInfo& adapter);
int ValidateR7NImageComponents(ByteView image, uint16_t card_type,
                               FlashImageVersionRecord& versions, const SubSystemInfo& adapter);

// The later generations visit those for the adapter's.
int ValidateKesraImageComponents(ByteView image, uint16_t card_type,
                                 FlashImageVersionRecord& versions, const SubSystemInfo& adapter);
int ValidatePavonImageComponents(ByteView image, uint16_t card_type,
                                 FlashImageVersionRecord& versions, const SubSystemInfo& adapter);
int ValidateFennoImageComponents(ByteView image, uint16_t card_type,
                                 FlashImageVersionRecord& versions, const SubSystemInfo& adapter);
int ValidateZoltImageComponents(ByteView image, uint16_t card_type,
                                FlashComponentsVersionRecord& versions,
                                const SubSystemInfo& adapter);

// The Zolt rules over all components, whichever adapter they are meant for.
int ValidateGenericImageComponents(ByteView image, FlashComponentsVersionRecord& versions,
                                   const SubSystemInfo& adapter);

}  // namespace kavu
