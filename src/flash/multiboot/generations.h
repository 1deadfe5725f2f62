// The generations that are updated from a multiboot image file, and the check of a file that the
// update makes before its first write, for those who ask only whether a file would be taken.
#pragma once

#include <string>

#include "flash/multiboot/converged_generations.h"
#include "flash/multiboot/engine.h"

namespace kavu {

extern const Generation& kFennoGeneration;
extern const Generation kZoltGeneration;

// The generation whose update the port takes; null for a chip that takes no multiboot image.
const Generation* MultibootGenerationOf(ChipType chip);

// The update's checks of an image, touching no device: its table, the adapter's board and card
// type, every component and their combination. 0, or the status of the update's refusal.
int CheckImageForUpdate(const Generation& generation, const DeviceRecord& port,
                        const std::string& path, ByteView image);

}  // namespace kavu
