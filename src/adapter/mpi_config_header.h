// The header of the MPI configuration parameters of the first converged chips.
#pragma once

#include <cstdint>
#include <optional>

#include "frame/bytes.h"

namespace kavu {

inline constexpr uint32_t kMpiCfgSignature = 0x5555AAAA;
// Where the checksum lies, and how many bytes of the region it covers.
inline constexpr size_t kMpiCfgChecksumField = 4;
inline constexpr size_t kMpiCfgSummedSize = 1280;

struct MpiCfgParamsHeader {
  uint32_t signature = 0;
  uint32_t checksum = 0;
  uint32_t header_size = 0;
  uint32_t data_size = 0;
  uint32_t port0_offset = 0;
  uint32_t port1_offset = 0;
  uint16_t ssvid = 0;
  uint16_t ssdid = 0;
  std::array<uint8_t, 3> version{};  // major, minor, sub-minor
};

// The header at the start of a region; nothing if the region is shorter.
std::optional<MpiCfgParamsHeader> GetMpiCfgParamsHeader(ByteView region);
// Logs the header through the core logger.
void PrintMpiCfgParamsHeaderInfo(const MpiCfgParamsHeader& header);
// Whether the header's checksum is that of the region. A short region counts as filled with zeros.
bool VerifyMpiCfgParamsHeaderChkSum(ByteView region, const MpiCfgParamsHeader& header);

}  // namespace kavu
