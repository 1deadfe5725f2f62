#include "flash/image/component_versions.h"

#include <algorithm>

#include "adapter/word_sums.h"
#include "frame/format.h"
#include "frame/log.h"

namespace kavu {
namespace {

constexpr size_t kFirmwareHeaderSize = 120;
constexpr size_t kFirmwareWordField = 85;
// The big-endian words of the header.
enum HeaderWord : size_t {
  kPreamble0,
  kPreamble1,
  kStartAddress,
  kAddressLength,
  kMajor,
  kMinor,
  kSubMinor,
  kAttributes,
  kSupported,
  kExtendedAttributes,
  kPostamble = 29,
};

// These two are little-endian words, so the least significant part comes first.
constexpr size_t kPepVersionField = 76;
constexpr size_t kConfigVersionField = 4;

std::string FormatPart(uint8_t part, bool first, VersionStyle style) {
  if (style == VersionStyle::kHex) return Format("%x", part);
  if (style == VersionStyle::kPaddedHex) return Format("%02x", part);
  const bool plain =
      style == VersionStyle::kPlain || (style == VersionStyle::kPaddedButFirst && first);
  return plain ? Format("%d", part) : Format("%02d", part);
}

}  // namespace

Version3 FirmwareHeader::version() const {
  return {HLPR_GetByte0(version_words[0]), HLPR_GetByte0(version_words[1]),
          HLPR_GetByte0(version_words[2])};
}

std::optional<FirmwareHeader> GetFirmwareHeader(ByteView component) {
  if (component.size() < kFirmwareHeaderSize) return std::nullopt;
  const auto word = [&](HeaderWord i) { return HLPR_BEndian4(component, i * sizeof(uint32_t)); };
  return FirmwareHeader{.preamble = {word(kPreamble0), word(kPreamble1)},
                        .start_address = word(kStartAddress),
                        .address_length = word(kAddressLength),
                        .version_words = {word(kMajor), word(kMinor), word(kSubMinor)},
                        .attributes = word(kAttributes),
                        .supported = word(kSupported),
                        .extended_attributes = word(kExtendedAttributes),
                        .postamble = word(kPostamble),
                        .says_firmware = component.Matches(kFirmwareWordField, "Firmware")};
}

void PrintFirmwareHeader(const FirmwareHeader& header) {
  const auto [major, minor, sub_minor] = header.version_words;
  Trace("PrintFirmwareHeader: Fw Version : %d.%d.%d Code 0x%X", major, minor, sub_minor,
        header.supported);
}

std::optional<Version4> ReadComponentVersion(ByteView component, VersionPlace place) {
  if (place == VersionPlace::kFirmwareHeader) {
    const auto header = GetFirmwareHeader(component);
    if (!header) return std::nullopt;
    const auto [major, minor, sub_minor] = header->version();
    return Version4{major, minor, sub_minor, 0};
  }
  auto version = component.Array<4>(place == VersionPlace::kPepHeader ? kPepVersionField
                                                                      : kConfigVersionField);
  if (version) std::reverse(version->begin(), version->end());
  return version;
}

std::string FormatVersion(ByteView version, size_t parts, VersionStyle style) {
  std::string text;
  for (size_t i = 0; i < parts; ++i) {
    if (i != 0) text += '.';
    text += FormatPart(version.U8(i).value_or(0), i == 0, style);
  }
  return text;
}

}  // namespace kavu
