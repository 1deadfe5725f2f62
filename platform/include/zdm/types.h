// The types that every area of the device-management API (libcvzdm.so) shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zdm {

// What a call answers; the values are in zdm/status.h.
using Status = int;
// An open port, from ZDOpenDevice.
using Handle = uint32_t;

// Names and addresses, most significant byte first.
using Wwn = std::array<uint8_t, 8>;
using PortId = std::array<uint8_t, 3>;

// A text field. It is padded with NULs or blanks, and has no terminator when it is full.
template <size_t N>
using Text = std::array<char, N>;

// Bytes of a record that the library stores without interpreting them.
template <size_t N>
using Reserved = std::array<uint8_t, N>;

// Values of PortAddress::type.
inline constexpr uint16_t kAddressByNodeName = 1;
inline constexpr uint16_t kAddressByPortName = 2;
inline constexpr uint16_t kAddressByPortId = 3;

// A remote port and, for SCSI commands, one of its LUNs.
struct PortAddress {
  uint16_t type = kAddressByPortName;
  Wwn id{};  // a name, or a port id followed by zeros
  uint16_t lun = 0;
};
static_assert(sizeof(PortAddress) == 12 && offsetof(PortAddress, lun) == 10);

}  // namespace zdm
