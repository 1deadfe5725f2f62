// Whole firmware files, of the Fibre Channel chips and of the Tolva chip, and the multiboot
// version block. The results are the kFirmware... constants of image_results.h.
#pragma once

#include <string>
#include <string_view>

#include "flash/image/version_records.h"
#include "frame/bytes.h"

namespace kavu {

// Whether the first two segments lie in the image and each sums to 0.
int computeFirmwareChecksum(ByteView image);

// Whether the image carries the marker of the chip's family.
int isCorrectFirmwareImage(ByteView image, std::string_view chip_name);
// Both tests, for the four chips whose firmware is updated from a file of its own.
int validateFirmware(ByteView image, std::string_view chip_name);

// Whether the image carries the Tolva marker.
int isTolvaFirmwareImage(ByteView image);
// Both tests, for KTR8432 alone. Unlike the others, this one answers 0 for a good image.
int validateTolvaFirmware(ByteView image, std::string_view chip_name);
// "2.3.4", in hex.
std::string GetTolvaFirmwareVersionFromImage(ByteView image);

// Where a 4 or 8 Gb chip keeps its multiboot version block: near the end of the firmware region.
inline constexpr size_t kMultibootBlockOffset = 0x3FFC0;
inline constexpr size_t kMultibootBlockSize = 64;

// Whether the view starts with a multiboot version block.
bool isCorrectFirmwareMBImage(ByteView block);
// Makes the block's version, or 0.0.0 if it is none, the record's current multiboot version.
void getMBImageVersionInFirmware(ByteView block, FlashImageVersionRecord& versions);

}  // namespace kavu
