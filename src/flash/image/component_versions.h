// Where the components of an image, and the flash regions they go to, keep their versions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "flash/image/version_records.h"
#include "frame/bytes.h"

namespace kavu {

// The header of RISC firmware, and of the MPI firmware of Fenno and Zolt.
struct FirmwareHeader {
  std::array<uint32_t, 2> preamble{};
  uint32_t start_address = 0;
  uint32_t address_length = 0;
  std::array<uint32_t, 3> version_words{};
  uint32_t attributes = 0;
  uint32_t supported = 0;  // which chips run it: one of the values below
  uint32_t extended_attributes = 0;
  uint32_t postamble = 0;
  bool says_firmware = false;  // its text has the word "Firmware" in the usual place

  // The low byte of each version word.
  Version3 version() const;
};

inline constexpr uint32_t kSupportsFirstCna = 0x08;
inline constexpr uint32_t kSupportsKesraFcoe = 0x10;
inline constexpr uint32_t kSupportsKesraFc = 0x20;
inline constexpr uint32_t kSupportsFenno = 0x40;
inline constexpr uint32_t kSupportsZolt = 0x80;

// The header at the start of a component; nothing if the component is shorter than one.
std::optional<FirmwareHeader> GetFirmwareHeader(ByteView component);
// Traces the version and the supported word.
void PrintFirmwareHeader(const FirmwareHeader& header);

enum class VersionPlace {
  kFirmwareHeader,  // RISC firmware, MPI firmware and soft ROM; the fourth part is 0
  kPepHeader,       // PEP firmware and soft ROM
  kConfigBlock,     // the board configurations, the preload area and the PCIe serdes
};

// A component's version; nothing if the component is too short to have one.
std::optional<Version4> ReadComponentVersion(ByteView component, VersionPlace place);

enum class VersionStyle {
  kPlain,           // 9.3.10
  kPadded,          // 09.03.10
  kPaddedButFirst,  // 9.03.10
  kHex,             // 9.3.a
  kPaddedHex,       // 09.03.0a
};

// The first `parts` parts of a version, with 0 for those it lacks.
std::string FormatVersion(ByteView version, size_t parts, VersionStyle style);

}  // namespace kavu
