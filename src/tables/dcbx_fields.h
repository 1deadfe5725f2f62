// The data center bridging parameters in a table image, found by the key words of its template.
// The results are those of tables/fw_builders.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/bytes.h"
#include "inventory/records.h"

namespace kavu {

inline constexpr size_t kPriorityGroups = 8;

struct NicMpiParams {
  // In a change, the value of a parameter that is to stay as it is.
  static constexpr uint32_t kUnchanged = UINT32_MAX;

  uint32_t PortAccessNo = 0;  // whose section of an MPI configuration table is meant
  uint32_t DCBXEnable = 0;
  uint32_t SANPriorityCoS = 0;
  uint32_t FCPriorityCoS = 0;    // no table has it
  uint32_t PortPauseType = 0;    // 0 disabled, 1 standard, 2 per priority
  uint32_t PriorityTxtMode = 0;  // 0 bandwidth, 1 strict
  uint32_t SANBandwidthPerc = 0;
  uint32_t SANUnusedBwToLAN = 0;
  uint32_t LANUnusedBwToSAN = 0;
  uint32_t Willing = 0;
  std::array<uint8_t, kPriorityGroups> group_bandwidth{};  // these two: Kesra and Pavon
  uint8_t iscsi_priority = 0;
};

// Read or change one port's section of an MPI configuration table. Either way the image is left
// with the port's subsystem ids, and sealed.
int GetDataCenterBridgingParamsFromCNA(const DeviceRecord& port, const std::string& template_path,
                                       ByteWriter image, NicMpiParams& params);
int UpdateDataCenterBridgingParamsFromCNA(const DeviceRecord& port,
                                          const std::string& template_path, ByteWriter image,
                                          const NicMpiParams& params);

// Read the section of an E-port region.
int GetR7NDataCenterBridgingParamsFromCNA(const DeviceRecord& port,
                                          const std::string& template_path, ByteView section,
                                          NicMpiParams& params);
int GetKesraCNADataCenterBridgingParams(const DeviceRecord& port, const std::string& template_path,
                                        ByteView section, NicMpiParams& params);

}  // namespace kavu
