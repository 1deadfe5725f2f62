// Checks the image files of the chips before the converged ones, and fits their common boot images
// to the adapter in place. An image may be written when the result is 0 or kFirmwareGood.
#pragma once

#include "adapter/subsystem_info.h"
#include "flash/image/image_results.h"
#include "frame/bytes.h"

namespace kavu {

constexpr bool IsAcceptedImage(int result) { return result == 0 || result == kFirmwareGood; }

// An image for the requested region, which becomes all regions unless it is the boot code or the
// firmware.
int validateUpdateMultibootOptionROM(SubSystemInfo& adapter, ByteWriter image);

// A whole option ROM, of which the file filled the first `file_size` bytes.
int validateUpdateOptionROM(const SubSystemInfo& adapter, ByteWriter rom, size_t file_size);

// Why a chain cannot go on with `rest`: kImageBadHeader or kImageBadSignature.
int BrokenChainResult(ByteView rest);

}  // namespace kavu
