// The part of the Common HBA API (libHBAAPI.so) that the library uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hba {

using Status = uint32_t;
// An open adapter; never 0.
using Handle = uint32_t;
using Wwn = std::array<uint8_t, 8>;

// A text field, without a terminator when it is full.
template <size_t N>
using Text = std::array<char, N>;

inline constexpr Status kOk = 0;
inline constexpr Status kError = 1;
inline constexpr Status kNotSupported = 2;
inline constexpr Status kInvalidHandle = 3;
inline constexpr Status kInvalidArgument = 4;
inline constexpr Status kIllegalWwn = 5;
inline constexpr Status kIllegalIndex = 6;
inline constexpr Status kMoreData = 7;
inline constexpr Status kCheckCondition = 9;

// The room that HBA_GetAdapterName needs.
inline constexpr size_t kAdapterNameSize = 64;

struct AdapterAttributes {
  Text<64> manufacturer;
  Text<64> serial_number;
  Text<256> model;
  Wwn node_name;
  uint32_t port_count;
};

// Values of PortAttributes::port_type.
inline constexpr uint32_t kPortTypeUnknown = 1;
inline constexpr uint32_t kPortTypeN = 5;
inline constexpr uint32_t kPortTypeNl = 6;
// Values of PortAttributes::port_state.
inline constexpr uint32_t kPortStateOnline = 2;
inline constexpr uint32_t kPortStateLinkDown = 6;

struct PortAttributes {
  Wwn node_name;
  Wwn port_name;
  uint32_t port_id;  // in the low 24 bits
  uint32_t port_type;
  uint32_t port_state;
  uint32_t discovered_port_count;
};

}  // namespace hba

extern "C" {

hba::Status HBA_LoadLibrary();
hba::Status HBA_FreeLibrary();

// Adapter indexes have nothing to do with the instances of the device-management API.
uint32_t HBA_GetNumberOfAdapters();
hba::Status HBA_GetAdapterName(uint32_t index, char* name);
// 0 on failure.
hba::Handle HBA_OpenAdapter(const char* name);
void HBA_CloseAdapter(hba::Handle handle);

hba::Status HBA_GetAdapterAttributes(hba::Handle handle, hba::AdapterAttributes* attributes);
hba::Status HBA_GetAdapterPortAttributes(hba::Handle handle, uint32_t port,
                                         hba::PortAttributes* attributes);
hba::Status HBA_GetDiscoveredPortAttributes(hba::Handle handle, uint32_t port, uint32_t index,
                                            hba::PortAttributes* attributes);
hba::Status HBA_GetPortAttributesByWWN(hba::Handle handle, hba::Wwn port_name,
                                       hba::PortAttributes* attributes);

// With `evpd` 0 the standard INQUIRY data of a LUN, else its vital product data page `page`.
hba::Status HBA_SendScsiInquiry(hba::Handle handle, hba::Wwn port_name, uint64_t lun, uint8_t evpd,
                                uint32_t page, void* data, uint32_t size, void* sense,
                                uint32_t sense_size);
}
