#include "device.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "frame/os.h"
#include "hbaapi/ct.h"
#include "hbaapi/hbaapi.h"
#include "zdm/converged.h"
#include "zdm/ct.h"
#include "zdm/device.h"
#include "zdm/dumps.h"
#include "zdm/els.h"
#include "zdm/events.h"
#include "zdm/failover.h"
#include "zdm/flash.h"
#include "zdm/lun_qos.h"
#include "zdm/nvram.h"
#include "zdm/port_database.h"
#include "zdm/scsi.h"
#include "zdm/status.h"
#include "zdm/targets.h"

namespace kavu::fuzz {
namespace {

bool answering = false;
ByteView replies;
Bytes flash;
std::map<uint32_t, Bytes> answered;  // the last read of each region that answers from the input

// The stand-in flash's region, or nothing for any other or for more than it holds.
std::optional<ByteWriter> Region(uint32_t region, size_t size) {
  if (region != kStandInRegion) return std::nullopt;
  return ByteWriter(flash).Slice(0, size);
}

// A piece of the input: a 16-bit length, whose top bit marks a SCSI reply as a CHECK CONDITION
// with these bytes as its sense, and then that many bytes.
constexpr uint16_t kSenseFlag = 0x8000;

struct Piece {
  ByteView bytes;
  bool sense = false;
};

std::optional<Piece> NextPiece() {
  const std::optional<uint16_t> header = replies.U16(0);
  if (!header) return std::nullopt;
  const Piece piece = {replies.Clip(sizeof *header, *header & ~kSenseFlag),
                       (*header & kSenseFlag) != 0};
  replies = replies.Clip(sizeof *header + piece.bytes.size());
  return piece;
}

// What fits of `bytes`; the rest of the room stays as the caller left it, as with a driver. The
// count copied.
size_t CopyInto(void* room, size_t size, ByteView bytes) {
  const ByteWriter out(static_cast<uint8_t*>(room), room ? size : 0);
  out.Put(0, bytes.Clip(0, out.size()));
  return std::min(bytes.size(), out.size());
}

// The next reply copied into `room`, or nothing when the input is used up.
std::optional<size_t> Reply(void* room, size_t size) {
  const std::optional<Piece> piece = NextPiece();
  if (!piece) return std::nullopt;
  return CopyInto(room, size, piece->bytes);
}

zdm::Status ZdmReply(void* room, size_t size) {
  return Reply(room, size) ? zdm::kOk : zdm::kFailed;
}

hba::Status HbaReply(void* room, size_t size) { return Reply(room, size) ? hba::kOk : hba::kError; }

// A dump's reply: a byte that picks the status, the size that the driver reports, and the dump.
// A dump in a file is not offered, since its name would be the fuzzer's to choose. The library
// allocates and logs as much as a driver claims, as it must to read the dump, so a claim is cut:
// more would only try the machine's memory and the speed of the log.
constexpr uint32_t kLargestDump = 64 << 10;
zdm::Status DumpReply(void* buffer, uint32_t* size) {
  constexpr zdm::Status kStatuses[] = {zdm::kOk, zdm::kBufferTooSmall, zdm::kNoDump,
                                       zdm::kNoMpiDump, zdm::kFailed};
  const std::optional<Piece> piece = NextPiece();
  if (!piece) return zdm::kFailed;
  const zdm::Status status = kStatuses[piece->bytes.U8(0).value_or(0) % std::size(kStatuses)];
  const ByteView dump = piece->bytes.Clip(1 + sizeof(uint32_t));
  const size_t copied = CopyInto(buffer, *size, dump);
  *size = std::min(piece->bytes.U32(1).value_or(copied), kLargestDump);
  return status;
}

zdm::Status ScsiReply(void* data, size_t size, void* sense, size_t sense_size) {
  const std::optional<Piece> piece = NextPiece();
  if (!piece) return zdm::kFailed;
  CopyInto(data, size, piece->sense ? ByteView() : piece->bytes);
  CopyInto(sense, sense_size, piece->sense ? piece->bytes : ByteView());
  return piece->sense ? zdm::kCheckCondition : zdm::kOk;
}

// The simulator's function that `ours` stands before.
template <typename Function>
Function* Simulated(Function& /*ours*/, const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

Answering::Answering(ByteView input) {
  // The lock that the flash readers take, as the library's start-up sets it up.
  static const int locked = OSSInitCriticalSection();
  (void)locked;
  answering = true;
  replies = input;
  flash.assign(kStandInRegionSize, 0xFF);
  answered.clear();
}

ByteView StandInFlash() { return flash; }

std::optional<ByteView> LastAnswer(uint32_t region) {
  const auto found = answered.find(region);
  if (found == answered.end()) return std::nullopt;
  return ByteView(found->second);
}

Answering::~Answering() {
  answering = false;
  replies = {};
}

}  // namespace kavu::fuzz

using kavu::fuzz::answered;
using kavu::fuzz::answering;
using kavu::fuzz::CopyInto;
using kavu::fuzz::DumpReply;
using kavu::fuzz::HbaReply;
using kavu::fuzz::kAnsweredRegions;
using kavu::fuzz::kStandInHandle;
using kavu::fuzz::kStandInRegion;
using kavu::fuzz::kStandInRegionSize;
using kavu::fuzz::kStandInSubsystemDevice;
using kavu::fuzz::kStandInSubsystemVendor;
using kavu::fuzz::NextPiece;
using kavu::fuzz::Piece;
using kavu::fuzz::Region;
using kavu::fuzz::Reply;
using kavu::fuzz::ScsiReply;
using kavu::fuzz::Simulated;
using kavu::fuzz::ZdmReply;

extern "C" {

zdm::Status ZDSendCTPassThru(zdm::Handle handle, const void* request, uint32_t request_size,
                             void* response, uint32_t response_size) {
  if (!answering) {
    return Simulated(ZDSendCTPassThru, __func__)(handle, request, request_size, response,
                                                 response_size);
  }
  return ZdmReply(response, response_size);
}

hba::Status HBA_SendCTPassThruV2(hba::Handle handle, hba::Wwn port_name, const void* request,
                                 uint32_t request_size, void* response, uint32_t* response_size) {
  if (!answering) {
    return Simulated(HBA_SendCTPassThruV2, __func__)(handle, port_name, request, request_size,
                                                     response, response_size);
  }
  const std::optional<size_t> size = Reply(response, *response_size);
  if (size) *response_size = *size;
  return size ? hba::kOk : hba::kError;
}

uint32_t HBA_GetNumberOfAdapters() {
  if (!answering) return Simulated(HBA_GetNumberOfAdapters, __func__)();
  return 1;
}

hba::Status HBA_GetAdapterName(uint32_t index, char* name) {
  if (!answering) return Simulated(HBA_GetAdapterName, __func__)(index, name);
  constexpr char kName[] = "fuzz-0";  // the room is that of the API, which is far larger
  std::memcpy(name, kName, sizeof kName);
  return index == 0 ? hba::kOk : hba::kError;
}

hba::Handle HBA_OpenAdapter(const char* name) {
  if (!answering) return Simulated(HBA_OpenAdapter, __func__)(name);
  return kStandInHandle;
}

void HBA_CloseAdapter(hba::Handle handle) {
  if (!answering) Simulated(HBA_CloseAdapter, __func__)(handle);
}

hba::Status HBA_GetAdapterAttributes(hba::Handle handle, hba::AdapterAttributes* attributes) {
  if (!answering) return Simulated(HBA_GetAdapterAttributes, __func__)(handle, attributes);
  return HbaReply(attributes, sizeof *attributes);
}

hba::Status HBA_GetAdapterPortAttributes(hba::Handle handle, uint32_t port,
                                         hba::PortAttributes* attributes) {
  if (!answering) {
    return Simulated(HBA_GetAdapterPortAttributes, __func__)(handle, port, attributes);
  }
  // The sending port is ours, and not worth the fuzzer's bytes.
  *attributes = {.node_name = {0x20, 0, 0, 0x0E, 0x1E, 0, 0, 1},
                 .port_name = {0x21, 0, 0, 0x0E, 0x1E, 0, 0, 1},
                 .port_id = 0x010100,
                 .port_type = hba::kPortTypeN,
                 .discovered_port_count = 2};
  return hba::kOk;
}

hba::Status HBA_GetDiscoveredPortAttributes(hba::Handle handle, uint32_t port, uint32_t index,
                                            hba::PortAttributes* attributes) {
  if (!answering) {
    return Simulated(HBA_GetDiscoveredPortAttributes, __func__)(handle, port, index, attributes);
  }
  return HbaReply(attributes, sizeof *attributes);
}

hba::Status HBA_GetPortAttributesByWWN(hba::Handle handle, hba::Wwn port_name,
                                       hba::PortAttributes* attributes) {
  if (!answering) {
    return Simulated(HBA_GetPortAttributesByWWN, __func__)(handle, port_name, attributes);
  }
  return HbaReply(attributes, sizeof *attributes);
}

hba::Status HBA_SendScsiInquiry(hba::Handle handle, hba::Wwn port_name, uint64_t lun, uint8_t evpd,
                                uint32_t page, void* data, uint32_t size, void* sense,
                                uint32_t sense_size) {
  if (!answering) {
    return Simulated(HBA_SendScsiInquiry, __func__)(handle, port_name, lun, evpd, page, data, size,
                                                    sense, sense_size);
  }
  return HbaReply(data, size);
}

zdm::Status ZDSendScsiPassThruFC(zdm::Handle handle, const zdm::PortAddress* address,
                                 const void* cdb, uint32_t cdb_size, const void* out,
                                 uint32_t out_size, void* in, uint32_t in_size, void* sense,
                                 uint32_t sense_size) {
  if (!answering) {
    return Simulated(ZDSendScsiPassThruFC, __func__)(handle, address, cdb, cdb_size, out, out_size,
                                                     in, in_size, sense, sense_size);
  }
  return ScsiReply(in, in_size, sense, sense_size);
}

zdm::Status ZDSendScsiInquiryCmdFC(zdm::Handle handle, const zdm::PortAddress* address, void* data,
                                   uint32_t size, void* sense, uint32_t sense_size) {
  if (!answering) {
    return Simulated(ZDSendScsiInquiryCmdFC, __func__)(handle, address, data, size, sense,
                                                       sense_size);
  }
  return ScsiReply(data, size, sense, sense_size);
}

zdm::Status ZDSendScsiReportLunsCmdFC(zdm::Handle handle, const zdm::PortAddress* address,
                                      void* data, uint32_t size, void* sense, uint32_t sense_size) {
  if (!answering) {
    return Simulated(ZDSendScsiReportLunsCmdFC, __func__)(handle, address, data, size, sense,
                                                          sense_size);
  }
  return ScsiReply(data, size, sense, sense_size);
}

zdm::Status ZDSendScsiReadCapacityCmdFC(zdm::Handle handle, const zdm::PortAddress* address,
                                        void* data, uint32_t size, void* sense,
                                        uint32_t sense_size) {
  if (!answering) {
    return Simulated(ZDSendScsiReadCapacityCmdFC, __func__)(handle, address, data, size, sense,
                                                            sense_size);
  }
  return ScsiReply(data, size, sense, sense_size);
}

zdm::Status ZDGetPortDatabase(zdm::Handle handle, uint32_t mode, void* buffer, uint32_t size) {
  if (!answering) return Simulated(ZDGetPortDatabase, __func__)(handle, mode, buffer, size);
  // The stand-in knows few devices. The library sets aside room for as many as a driver claims,
  // and probes each, so a larger claim would only cost time.
  constexpr uint32_t kMostDevices = 64;
  const zdm::Status status = ZdmReply(buffer, size);
  const kavu::ByteWriter header(static_cast<uint8_t*>(buffer), size);
  header.PutU32(
      offsetof(zdm::PortDatabaseHeader, available),
      std::min(header.U32(offsetof(zdm::PortDatabaseHeader, available)).value_or(0), kMostDevices));
  return status;
}

zdm::Status ZDGetLunQosEnable(zdm::Handle handle, uint32_t port, uint8_t* enabled) {
  if (!answering) return Simulated(ZDGetLunQosEnable, __func__)(handle, port, enabled);
  *enabled = 1;
  return zdm::kOk;
}

zdm::Status ZDGetLunQos(zdm::Handle handle, uint32_t port, zdm::LunQos* record) {
  if (!answering) return Simulated(ZDGetLunQos, __func__)(handle, port, record);
  const zdm::LunQos asked = *record;
  const zdm::Status status = ZdmReply(record, sizeof *record);
  record->target = asked.target;  // the caller's part of the record
  return status;
}

zdm::Status ZDSendElsPassThru(zdm::Handle handle, uint32_t port, const zdm::PortAddress* address,
                              const void* request, uint32_t request_size, void* response,
                              uint32_t* response_size, uint32_t command) {
  if (!answering) {
    return Simulated(ZDSendElsPassThru, __func__)(handle, port, address, request, request_size,
                                                  response, response_size, command);
  }
  const std::optional<size_t> size = Reply(response, *response_size);
  if (size) *response_size = *size;
  return size ? zdm::kOk : zdm::kFailed;
}

zdm::Status ZDSendElsEcho(zdm::Handle handle, uint32_t port, const zdm::PortAddress* address,
                          const void* request, uint32_t request_size, void* response,
                          uint32_t* response_size) {
  if (!answering) {
    return Simulated(ZDSendElsEcho, __func__)(handle, port, address, request, request_size,
                                              response, response_size);
  }
  const std::optional<size_t> size = Reply(response, *response_size);
  if (size) *response_size = *size;
  return size ? zdm::kOk : zdm::kFailed;
}

zdm::Status ZDGetFwDump(zdm::Handle handle, uint32_t port, void* buffer, uint32_t* size) {
  if (!answering) return Simulated(ZDGetFwDump, __func__)(handle, port, buffer, size);
  return DumpReply(buffer, size);
}

zdm::Status ZDGetMPIFwDump(zdm::Handle handle, uint32_t port, void* buffer, uint32_t* size) {
  if (!answering) return Simulated(ZDGetMPIFwDump, __func__)(handle, port, buffer, size);
  return DumpReply(buffer, size);
}

zdm::Status ZDGetNVMeHostInfo(zdm::Handle handle, uint32_t port, zdm::NvmeHostInfo* info) {
  if (!answering) return Simulated(ZDGetNVMeHostInfo, __func__)(handle, port, info);
  return ZdmReply(info, sizeof *info);
}

zdm::Status ZDGetNVMeTargetInfo(zdm::Handle handle, const zdm::PortAddress* address,
                                zdm::NvmeTargetInfo* info) {
  if (!answering) return Simulated(ZDGetNVMeTargetInfo, __func__)(handle, address, info);
  return ZdmReply(info, sizeof *info);
}

int cvapi_get_api_inst_by_handle(zdm::Handle handle, uint32_t* instance) {
  if (!answering) return Simulated(cvapi_get_api_inst_by_handle, __func__)(handle, instance);
  *instance = 0;
  return 0;
}

// The stand-in's region and the answered ones, as many as the table has room for; a table with
// too little room is told how many there are.
zdm::Status ZDGetOptionRomLayout(zdm::Handle handle, uint32_t options, void* table) {
  if (!answering) return Simulated(ZDGetOptionRomLayout, __func__)(handle, options, table);
  std::vector<uint32_t> regions = {kStandInRegion};
  regions.insert(regions.end(), std::begin(kAnsweredRegions), std::end(kAnsweredRegions));
  uint32_t count = 0;
  std::memcpy(&count, static_cast<uint8_t*>(table) + offsetof(zdm::RegionTable, count),
              sizeof count);
  const size_t room = std::max<uint32_t>(count, 1);
  const kavu::ByteWriter layout(static_cast<uint8_t*>(table), offsetof(zdm::RegionTable, first) +
                                                                  room * sizeof(zdm::RegionEntry));
  layout.PutU32(offsetof(zdm::RegionTable, count), static_cast<uint32_t>(regions.size()));
  for (size_t i = 0; i < std::min(room, regions.size()); ++i) {
    const size_t at = offsetof(zdm::RegionTable, first) + i * sizeof(zdm::RegionEntry);
    layout.PutU32(at + offsetof(zdm::RegionEntry, code), regions[i]);
    layout.PutU32(at + offsetof(zdm::RegionEntry, size), kStandInRegionSize);
  }
  return room < regions.size() ? zdm::kBufferTooSmall : zdm::kOk;
}

uint32_t ZDGetVariableValue(zdm::Handle handle, const void* image, uint32_t variable,
                            zdm::Status* status) {
  if (!answering) return Simulated(ZDGetVariableValue, __func__)(handle, image, variable, status);
  if (status != nullptr) *status = zdm::kOk;
  if (variable == zdm::variable::kSubsystemVendorId) return kStandInSubsystemVendor;
  if (variable == zdm::variable::kSubsystemDeviceId) return kStandInSubsystemDevice;
  return 0;
}

zdm::Status ZDGetOptionRomEx(zdm::Handle handle, uint32_t options, void* buffer, uint32_t size,
                             uint32_t region) {
  if (!answering) {
    return Simulated(ZDGetOptionRomEx, __func__)(handle, options, buffer, size, region);
  }
  // Other regions, such as the image status records, answer from the input. When it is used up,
  // the read fails as for a region that cannot be read, not as for a chip that is being reset:
  // the library retries that for a minute, which the fast clock makes free for the library but
  // not for libFuzzer, which reads the same clock and takes it for a timeout.
  if (region != kStandInRegion) {
    answered.erase(region);
    if (!Reply(buffer, size)) return zdm::kInvalidParameter;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    answered[region] = kavu::Bytes(bytes, bytes + size);
    return zdm::kOk;
  }
  const auto contents = Region(region, size);
  if (!contents) return zdm::kInvalidParameter;
  std::memcpy(buffer, contents->data(), size);
  return zdm::kOk;
}

zdm::Status ZDUpdateOptionRomEx2(zdm::Handle handle, uint32_t options, const void* buffer,
                                 uint32_t size, uint32_t region) {
  if (!answering) {
    return Simulated(ZDUpdateOptionRomEx2, __func__)(handle, options, buffer, size, region);
  }
  const auto contents = Region(region, size);
  if (!contents) return zdm::kInvalidParameter;
  std::memcpy(contents->data(), buffer, size);
  return zdm::kOk;
}

zdm::Status ZDGetCnaPortData(zdm::Handle handle, uint32_t port, uint32_t type, void* buffer,
                             uint32_t* size) {
  if (!answering) return Simulated(ZDGetCnaPortData, __func__)(handle, port, type, buffer, size);
  const std::optional<size_t> copied = Reply(buffer, *size);
  if (!copied) return zdm::kFailed;
  *size = *copied;
  return zdm::kOk;
}

// A reply is the count of events that the driver claims, which may be more than fitted, and then
// the events.
zdm::Status ZDGetAen(zdm::Handle handle, zdm::Event* events, uint32_t size, uint32_t* count) {
  if (!answering) return Simulated(ZDGetAen, __func__)(handle, events, size, count);
  const std::optional<Piece> piece = NextPiece();
  if (!piece) return zdm::kFailed;
  *count = piece->bytes.U32(0).value_or(0);
  CopyInto(events, size, piece->bytes.Clip(sizeof *count));
  return zdm::kOk;
}

}  // extern "C"
