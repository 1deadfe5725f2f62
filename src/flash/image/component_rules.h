// Which validator each region code gets in each generation. A dispatcher answers 0 for a good
// component and for a code it does not know, else the component's negative code.
#pragma once

#include "adapter/subsystem_info.h"
#include "flash/image/component.h"
#include "flash/image/version_records.h"

namespace kavu {

// The first serves the first converged generation, the last Zolt and the analysis of a file.
int ValidateImages(const Component& component, FlashImageVersionRecord& versions,
                   const SubSystemInfo& adapter);
int ValidateR7NImages(const Component& component, FlashImageVersionRecord& versions,
                      const SubSystemInfo& adapter);
int ValidateKesraImages(const Component& component, FlashImageVersionRecord& versions,
                        const SubSystemInfo& adapter);
int ValidatePavonImages(const Component& component, FlashImageVersionRecord& versions,
                        const SubSystemInfo& adapter);
int ValidateFennoImages(const Component& component, FlashImageVersionRecord& versions,
                        const SubSystemInfo& adapter);
int ValidateGenericImages(const Component& component, FlashComponentsVersionRecord& versions,
                          const SubSystemInfo& adapter);

}  // namespace kavu
