// What a converged port knows about its Ethernet side.
#pragma once

#include "zdm/types.h"

namespace zdm {

// The types of ZDGetCnaPortData.
inline constexpr uint32_t kCnaFcoeData = 1;  // an FcoePortData
inline constexpr uint32_t kCnaDcbxData = 2;  // a CnaPortData that starts with the DCBX TLVs
inline constexpr uint32_t kCnaVersions = 3;  // a CnaVersionList

using CnaPortData = std::array<uint8_t, 128>;

// The addressing mode FPMA. Any other is SPMA.
inline constexpr uint16_t kFabricProvidedAddress = 0x8000;

struct FcoePortData {
  uint16_t vlan_id;
  std::array<uint8_t, 6> vn_port_mac;  // last octet first
  uint16_t addressing_mode;
  Reserved<118> reserved;
};
static_assert(sizeof(FcoePortData) == 128 && offsetof(FcoePortData, addressing_mode) == 8);

struct CnaVersion {
  uint16_t region;
  uint16_t sub_region;
  uint16_t running;  // 0 for the version in the flash
  uint16_t length;
  std::array<uint8_t, 16> bytes;
};

struct CnaVersionList {
  uint32_t count;  // the entries asked for; afterwards those that there are
  Reserved<4> reserved;
  std::array<CnaVersion, 10> entries;
};
static_assert(sizeof(CnaVersionList) == 248 && offsetof(CnaVersionList, entries) == 8);

}  // namespace zdm

// `size` is that of the buffer, and afterwards that of the data. With zdm::kBufferTooSmall the
// entries that fit are valid.
extern "C" zdm::Status ZDGetCnaPortData(zdm::Handle handle, uint32_t port, uint32_t type,
                                        void* buffer, uint32_t* size);
