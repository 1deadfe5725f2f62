// The device library's instance table and its road to the driver's failover ioctls.
#pragma once

#include "zdm/types.h"

namespace zdm {

inline constexpr size_t kApiInstances = 32;

// In `ApiInstance::failover_flags`.
inline constexpr uint32_t kLunLevelFailover = 0x01;

// In `ApiInstance::flags`.
inline constexpr uint32_t kInstanceNewIoctl = 0x02;    // takes the new ioctl header
inline constexpr uint32_t kInstanceOptionText = 0x08;  // known to use the option text store
// These three count only in the first entry, and there for all instances.
inline constexpr uint32_t kInstanceNoFailover = 0x20;
inline constexpr uint32_t kInstanceLargeLuns = 0x40;
inline constexpr uint32_t kInstanceSparseMasks = 0x100;

struct ApiInstance {
  uint8_t in_use;
  Reserved<79> reserved_1;
  char module_name[16];
  uint32_t descriptor;
  Handle open_handle;  // 0 when not open
  uint32_t reserved_104;
  uint16_t host_number;
  uint16_t reserved_110;
  uint32_t failover_flags;
  Reserved<8> reserved_116;
  Wwn port_name;
  Reserved<8> reserved_132;
  uint32_t flags;
  Reserved<40> reserved_144;
};
static_assert(sizeof(ApiInstance) == 184 && offsetof(ApiInstance, module_name) == 80 &&
              offsetof(ApiInstance, host_number) == 108 &&
              offsetof(ApiInstance, port_name) == 124 && offsetof(ApiInstance, flags) == 140);

struct DriverSpecifics {
  std::array<uint8_t, 4> version;  // major, minor, patch, build
  Reserved<60> reserved;
};
static_assert(sizeof(DriverSpecifics) == 64);

// The extended ioctl header. Callers read only the outcome.
struct ExtIoctl {
  Reserved<16> leading;
  uint32_t status;
  uint32_t detail;
  Reserved<92> trailing;
};
static_assert(sizeof(ExtIoctl) == 116);

enum class FoCommand : uint32_t {
  kGetSysParams = 0xc07479c8,
  kSetSysParams,
  kGetPaths,
  kSetCurrentPath,
  kGetStatistics,
  kResetStatistics,
  kGetLunData,
  kSetLunData,
  kGetTargetData,
  kSetTargetData,
  kGetDriverVersion,
  kGetLbPolicy,
  kSetLbPolicy,
};

// Leads most requests. Only the path requests use more than the host number.
struct FoRequestHeader {
  uint8_t host_number;
  uint8_t reserved_1;
  Wwn address;
  uint16_t address_type;
  uint16_t lun;
  Reserved<4> reserved_14;
  uint16_t path_selector;
  Reserved<12> reserved_20;
};
static_assert(sizeof(FoRequestHeader) == 32 && offsetof(FoRequestHeader, lun) == 12);

// Leads the path reply: one byte for each LUN and 256 path entries follow.
struct FoPathsHeader {
  Reserved<40> reserved_0;
  uint8_t first_count;
  uint8_t reserved_41;
  uint8_t second_count;
  uint8_t reserved_43;
};
static_assert(sizeof(FoPathsHeader) == 44);

// One of 256 target records; a bitmap of its LUNs follows each.
struct FoTargetRecord {
  Reserved<8> reserved_0;
  Wwn node_name;
  PortId port_id;
  uint8_t control;
  Reserved<4> reserved_20;
  Wwn port_name;
  Reserved<2> reserved_32;
  uint8_t target_id;
  uint8_t device_index;
};
static_assert(sizeof(FoTargetRecord) == 36);

// Leads the 256 LUN records.
struct FoLunHeader {
  uint16_t driver_word;
  uint16_t entry_count;
  Reserved<28> reserved;
};
static_assert(sizeof(FoLunHeader) == 32);

// One flag byte for each LUN follows.
struct FoLunRecord {
  Wwn node_name;
  Wwn port_name;
  Reserved<2> reserved_16;
  uint8_t target_id;
  uint8_t device_index;
  Reserved<12> reserved_20;
};
static_assert(sizeof(FoLunRecord) == 32);

}  // namespace zdm

extern "C" {

extern zdm::ApiInstance api_priv_data[zdm::kApiInstances];

// Both give the instance of an open handle, and are non-zero for any other.
int check_handle(zdm::Handle handle, uint16_t* instance);
int cvapi_get_api_inst_by_handle(zdm::Handle handle, uint32_t* instance);

// `info` is valid when both the result and `driver_status` are zero.
int cvapi_get_driver_specifics(uint32_t descriptor, uint32_t instance, zdm::DriverSpecifics* info,
                               uint32_t* driver_status);

// Fill an ioctl header in its new and its old form.
int cvapi_init_ext_ioctl_n(uint16_t subcode, uint16_t reserved, const void* input,
                           uint32_t input_size, void* output, uint32_t output_size,
                           uint32_t instance, zdm::ExtIoctl* block);
int cvapi_init_ext_ioctl_o(uint16_t subcode, uint16_t reserved, const void* input,
                           uint32_t input_size, void* output, uint32_t output_size,
                           uint32_t instance, zdm::ExtIoctl* block);

// Non-zero with errno set when the driver was not reached; else the block has the outcome.
int zdm_ioctl(uint32_t descriptor, zdm::FoCommand command, zdm::ExtIoctl* block, uint32_t instance);
}
