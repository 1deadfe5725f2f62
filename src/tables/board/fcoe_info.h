// The general FCoE information of a converged port.
#pragma once

#include <array>
#include <cstdint>

namespace kavu {

struct DeviceRecord;

struct FcoeGeneralInfo {
  using Version = std::array<uint8_t, 3>;

  uint16_t vlan_id = 0;
  uint16_t addressing_mode = 0;
  std::array<uint8_t, 6> vn_port_mac{};  // first octet first
  Version mpi_version{};
  Version edc_version{};
  // Which reads succeeded: the others' fields are not known, and are shown as Unknown.
  bool fcoe_data_read = false;
  bool versions_read = false;
};

// In XML, `header` opens the document and the port's element, and `footer` closes them.
int DisplayCNAGeneralInfo(DeviceRecord* port, bool header = true, bool footer = true);

// The two forms of its body.
void PrintFCoEGenInfo(DeviceRecord& port, const FcoeGeneralInfo& info);
void XML_EmitPrintFCoEGenInfo(const DeviceRecord& port, const FcoeGeneralInfo& info);

}  // namespace kavu
