// EFI and FCode images, which name their chip by the device id of their PCI data structure.
// `offset` is where the image starts in `buffer`.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/bytes.h"

namespace kavu {

// Whether common EFI images serve this hardware type.
bool isCommonEFIImage(std::string_view hardware_type);
// Whether common FCode images serve this hardware type.
bool isCommonFCodeImage(std::string_view hardware_type);

// 0 or kImageBadSignature. An EFI image for another chip is not refused.
int ValidateEFI(ByteView buffer, std::string_view hardware_type, size_t offset);

// An SBus file is not a PCI image: it is always the whole buffer.
enum class FcodeForm { kPci, kSbus };

// 0, kFcodeWrongChip or kImageBadSignature.
int validateFCode(ByteView buffer, std::string_view hardware_type, FcodeForm form, size_t offset);
// Whether a NIC function's FCode image is built for that function.
bool ValidateNicFCode(ByteView image, uint16_t device_id);

// Writes the chip's device id into the image: 0, kImageUnknownChip, or kImageBadSignature when
// the field lies outside the buffer.
int UpdateImageEFI(ByteWriter buffer, std::string_view chip_name, size_t offset);
// The same for FCode. Three chips keep an alternate id that the image already carries.
int updateImageFCode(ByteWriter buffer, std::string_view chip_name, size_t offset);

}  // namespace kavu
