// The SCSI commands of discovery, sent through the device API to one LUN of a target.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {

inline constexpr uint8_t kInquiry = 0x12;

// Fixed-format sense data: the key in the low bits of a byte, then the additional code and its
// qualifier.
inline constexpr size_t kSenseKeyOffset = 2;
inline constexpr uint8_t kSenseKeyMask = 0x0F;
inline constexpr size_t kSenseCodeOffset = 12;
inline constexpr size_t kSenseQualifierOffset = 13;
// Sense keys.
inline constexpr uint8_t kSenseNone = 0;
inline constexpr uint8_t kSenseNotReady = 2;
inline constexpr uint8_t kSenseIllegalRequest = 5;
inline constexpr uint8_t kSenseUnitAttention = 6;
// Additional sense codes.
inline constexpr uint8_t kAscNotReady = 0x04;
inline constexpr uint8_t kAscInvalidOpcode = 0x20;
inline constexpr uint8_t kAscInvalidField = 0x24;
inline constexpr uint8_t kAscLunNotSupported = 0x25;
inline constexpr uint8_t kAscMediumNotPresent = 0x3A;
inline constexpr uint8_t kAscLunNotConfigured = 0x68;

// How a command ended.
struct ScsiReply {
  zdm::Status status = zdm::kOk;
  std::array<uint8_t, 80> sense{};

  bool ok() const { return status == zdm::kOk; }
  bool checked() const { return status == zdm::kCheckCondition; }
  uint8_t key() const { return sense[kSenseKeyOffset]; }
  uint8_t asc() const { return sense[kSenseCodeOffset]; }
  uint8_t ascq() const { return sense[kSenseQualifierOffset]; }
  const char* text() const { return ZDGetErrorString(status); }

  // Whether it is a CHECK CONDITION with this sense data.
  bool Is(uint8_t sense_key) const { return checked() && key() == sense_key; }
  bool Is(uint8_t sense_key, uint8_t code) const { return Is(sense_key) && asc() == code; }
  bool Is(uint8_t sense_key, uint8_t code, uint8_t qualifier) const {
    return Is(sense_key, code) && ascq() == qualifier;
  }
};

// The port that a command leaves from, and the LUN that it goes to.
struct ScsiNexus {
  ScsiNexus(const DeviceRecord& port, const TargetRecord& target, uint16_t lun)
      : handle(port.handle), address{.id = target.wwpn(), .lun = lun} {}

  zdm::Handle handle;
  zdm::PortAddress address;
};

ScsiReply SendTestUnitReady(const ScsiNexus& nexus);
// Changes `data` only when it succeeds.
ScsiReply SendInquiry(const ScsiNexus& nexus, InquiryData& data);
// The peripheral device type, or kScsiTypeUnknown when no device can be at that LUN.
uint32_t DeviceTypeOf(const InquiryData& data);

inline constexpr uint8_t kSerialNumberPage = 0x80;
inline constexpr uint8_t kIdentificationPage = 0x83;
using InquiryPage = std::array<uint8_t, 64>;
ScsiReply SendPageInquiry(const ScsiNexus& nexus, uint8_t page_code, InquiryPage& page);

// Tried again while the target is busy or has news.
ScsiReply SendReportLuns(const ScsiNexus& nexus, ByteWriter list);

// READ CAPACITY (16).
ScsiReply ZDSendScsiReadCapacityLargeCmdFC(const ScsiNexus& nexus, ByteWriter data);
struct Capacity {
  ScsiReply reply;
  uint64_t last_block = 0;
  uint32_t block_length = 0;
};
// READ CAPACITY (10), and (16) for a LUN that is too large for it.
Capacity ReadCapacity(const ScsiNexus& nexus);

}  // namespace kavu
