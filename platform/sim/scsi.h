// The SCSI side of the targets, behind both device APIs.
#pragma once

#include "sim/call.h"

namespace sim {

struct ScsiRequest {
  const Call& call;
  const Target& target;
  uint32_t lun;
  const Value& spec;  // of the LUN; of the target when it has no such LUN
  bool lun_exists;
  ByteSpan cdb;
  ByteSpan data;  // what the initiator sends
};

struct ScsiReply {
  zdm::Status status = zdm::kOk;
  Bytes data;
  Bytes sense;
};

ScsiReply CheckCondition(uint8_t key, uint8_t asc, uint8_t ascq = 0);

// A constant of this type teaches every target a further command:
//   const ScsiCommand kWriteBuffer(0x3B, WriteBuffer);
struct ScsiCommand {
  ScsiCommand(uint8_t opcode, ScsiReply (*execute)(const ScsiRequest& request));
};

inline constexpr uint8_t kScsiInquiry = 0x12;

// Runs a command on a target that the call's port sees; kDeviceNotFound for any other.
ScsiReply ExecuteScsi(const Call& call, const zdm::PortAddress& address, ByteSpan cdb,
                      ByteSpan data = {});

// The serial number of a target, or of one of its LUNs.
std::string SerialNumber(const Target& target, const Value& spec);

}  // namespace sim
