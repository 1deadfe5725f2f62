/*
 * Passes SCSI commands to the simulated targets and hands back their data and sense bytes. Three
 * of the calls build a fixed command block and the fourth takes the caller's, but all go through
 * Send, which runs the command with ExecuteScsi. Send alone decides how a reply that is too long
 * for its buffer is reported.
 */
#include "zdm/scsi.h"

#include "sim/scsi.h"

namespace sim {
namespace {

constexpr uint8_t kReadCapacity = 0x25;
constexpr uint8_t kReportLuns = 0xA0;

// A caller's buffer.
struct Room {
  void* data;
  uint32_t size;
};

// The name is a parameter because __func__ in here would be "Send" for every call.
zdm::Status Send(const char* name, zdm::Handle handle, const zdm::PortAddress& address,
                 ByteSpan cdb, ByteSpan out, Room in, Room sense) {
  const uint64_t opcode = Big(cdb, 0, 1);
  const Args args = {
      {"wwpn", address.id}, {"lun", address.lun}, Hex("opcode", opcode), {"cdb", cdb}};
  return Serve(name, handle, args, [&](const Call& call) {
    const ScsiReply reply = ExecuteScsi(call, address, cdb, out);
    // Copied whatever the status is, since sense bytes matter most when a command fails.
    CopyOut(reply.sense, sense.data, sense.size);
    const bool cut = CopyOut(reply.data, in.data, in.size) < reply.data.size();
    // Only a shortened REPORT LUNS has a status of its own, which replaces the target's: a reply
    // of 24 bytes into a buffer of 16 gives kPartialData. Any other command keeps the target's
    // status, even if its data was cut.
    return cut && opcode == kReportLuns ? zdm::kPartialData : reply.status;
  });
}

}  // namespace

extern "C" zdm::Status ZDSendScsiInquiryCmdFC(zdm::Handle handle, const zdm::PortAddress* address,
                                              void* data, uint32_t size, void* sense,
                                              uint32_t sense_size) {
  // Byte 4 is the allocation length, so a size of 96 goes out as 0x60. The last byte, left out
  // here, is zero.
  const std::array<uint8_t, 6> cdb = {kScsiInquiry, 0, 0, 0, static_cast<uint8_t>(size)};
  return Send(__func__, handle, *address, cdb, {}, {data, size}, {sense, sense_size});
}

extern "C" zdm::Status ZDSendScsiReportLunsCmdFC(zdm::Handle handle,
                                                 const zdm::PortAddress* address, void* data,
                                                 uint32_t size, void* sense, uint32_t sense_size) {
  // Just the opcode is set. The buffer's size travels beside the block, and Send limits the copy
  // by it.
  const std::array<uint8_t, 12> cdb = {kReportLuns};
  return Send(__func__, handle, *address, cdb, {}, {data, size}, {sense, sense_size});
}

extern "C" zdm::Status ZDSendScsiReadCapacityCmdFC(zdm::Handle handle,
                                                   const zdm::PortAddress* address, void* data,
                                                   uint32_t size, void* sense,
                                                   uint32_t sense_size) {
  const std::array<uint8_t, 10> cdb = {kReadCapacity};
  return Send(__func__, handle, *address, cdb, {}, {data, size}, {sense, sense_size});
}

extern "C" zdm::Status ZDSendScsiPassThruFC(zdm::Handle handle, const zdm::PortAddress* address,
                                            const void* cdb, uint32_t cdb_size, const void* out,
                                            uint32_t out_size, void* in, uint32_t in_size,
                                            void* sense, uint32_t sense_size) {
  // The only call that can carry data to the target. Send goes by the opcode, so a REPORT LUNS
  // sent this way can give kPartialData too.
  return Send(__func__, handle, *address, BytesAt(cdb, cdb_size), BytesAt(out, out_size),
              {in, in_size}, {sense, sense_size});
}

}  // namespace sim
