#include "adapter/pldm.h"

#include <algorithm>
#include <string_view>

#include "frame/log.h"
#include "frame/text.h"
#include "inventory/records.h"

namespace kavu {
namespace {

constexpr std::string_view kIdentifiers[] = {"F018878CCB7D49439800A02F059ACA02",
                                             "1244D2648D7D4718A030FC8A56587D5A"};

constexpr size_t kIdentifierSize = 16;
constexpr size_t kRevisionOffset = 16;
constexpr size_t kHeaderSizeOffset = 17;
constexpr size_t kDateOffset = 19;
constexpr size_t kDateSize = 13;
constexpr size_t kBitmapLengthOffset = 32;
constexpr size_t kVersionTypeOffset = 34;
constexpr size_t kVersionLengthOffset = 35;
constexpr size_t kVersionOffset = 36;
constexpr uint8_t kLoggedVersionLength = 15;

bool HasHeader(ByteView image) {
  if (image.size() < kVersionOffset || *image.U16(kHeaderSizeOffset) > image.size()) return false;
  const std::string identifier = HexText(image.Clip(0, kIdentifierSize), "", HexCase::kUpper);
  return std::ranges::count(kIdentifiers, identifier) != 0;
}

}  // namespace

size_t CoreGetPLDMFwImageHeaderSize(ByteView image) {
  return HasHeader(image) ? *image.U16(kHeaderSizeOffset) : 0;
}

bool CoreIsPLDMFwImage(ByteView image) {
  if (!HasHeader(image)) return false;
  const uint8_t version_length = *image.U8(kVersionLengthOffset);
  const ByteView version =
      image.Clip(kVersionOffset, std::min(version_length, kLoggedVersionLength));
  CoreTrace("CoreIsPLDMFwImage: Format Revision=%d", *image.U8(kRevisionOffset));
  CoreTrace("CoreIsPLDMFwImage: Header Size=%d", *image.U16(kHeaderSizeOffset));
  CoreTrace("CoreIsPLDMFwImage: Release Date=%s",
            HexText(image.Clip(kDateOffset, kDateSize), " ").c_str());
  CoreTrace("CoreIsPLDMFwImage: Component Bitmap Length=%d", *image.U16(kBitmapLengthOffset));
  CoreTrace("CoreIsPLDMFwImage: Version String Type=%d", *image.U8(kVersionTypeOffset));
  CoreTrace("CoreIsPLDMFwImage: Version String Length=%d", version_length);
  CoreTrace("CoreIsPLDMFwImage: Version String=%s", DeviceText(version).c_str());
  return true;
}

}  // namespace kavu
