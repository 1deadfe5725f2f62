// The targets that a port has discovered.
#pragma once

#include "zdm/types.h"

namespace zdm {

// Values of TargetProperty::port_type.
inline constexpr uint8_t kPortTypeFcp = 0;
inline constexpr uint8_t kPortTypeNvme = 1;
// Values of TargetProperty::target_type.
inline constexpr uint8_t kTargetTypeFcp = 1;
inline constexpr uint8_t kTargetTypeNvme = 2;

struct TargetProperty {
  Wwn node_name;
  Wwn port_name;
  PortId port_id;
  uint8_t reserved1;
  uint16_t bus;
  uint16_t target_id;
  uint8_t port_type;
  uint8_t state;
  uint8_t reserved2;
  uint8_t target_type;
  uint16_t loop_id;
  Reserved<2> reserved3;
  uint8_t congestion_state;  // 0 healthy, 1 congested
  uint8_t link_integrity_events;
  uint8_t virtual_lane_state;
  uint8_t io_throttling;
  uint32_t seconds_since_last_event;
  uint16_t current_events;  // bit 1 delivery, bit 2 link integrity, bit 3 peer congestion
  uint16_t link_integrity_type;
  uint32_t link_integrity_threshold;
  uint16_t delivery_reason;
  uint16_t peer_congestion_type;
  uint32_t peer_congestion_period_ms;
  Reserved<100> reserved4;
};
static_assert(sizeof(TargetProperty) == 156);
static_assert(offsetof(TargetProperty, bus) == 20);
static_assert(offsetof(TargetProperty, target_type) == 27);

struct NvmeTargetInfo {
  uint16_t vendor_id;
  uint16_t subsystem_vendor_id;
  Text<20> serial_number;
  Text<40> model;
  Text<8> firmware_revision;
  std::array<uint8_t, 3> ieee_oui;
  Reserved<3> reserved1;
  uint16_t controller_id;
  std::array<uint8_t, 16> guid;
  Text<256> nqn;
  Reserved<672> reserved2;
};
static_assert(sizeof(NvmeTargetInfo) == 1024);
static_assert(offsetof(NvmeTargetInfo, controller_id) == 78);
static_assert(offsetof(NvmeTargetInfo, nqn) == 96);

// The room that mxa_get_os_device_name_by_handle needs.
inline constexpr size_t kOsDeviceNameSize = 256;

}  // namespace zdm

extern "C" {

// `index` counts up to PortProperty::target_count; `options` is 0.
zdm::Status ZDGetDiscTargetProperty(zdm::Handle handle, uint32_t port, uint32_t index,
                                    uint32_t options, zdm::TargetProperty* property);
zdm::Status ZDGetNVMeTargetInfo(zdm::Handle handle, const zdm::PortAddress* address,
                                zdm::NvmeTargetInfo* info);
// The terminated device name that the operating system gave a LUN.
zdm::Status mxa_get_os_device_name_by_handle(zdm::Handle handle, uint16_t target_id, uint16_t lun,
                                             char* name);
}
