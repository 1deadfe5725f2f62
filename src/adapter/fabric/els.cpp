#include "adapter/fabric/els.h"

#include "frame/log.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kRdpResponseSize = 508;
constexpr size_t kLcbResponseSize = 8;
constexpr size_t kRowSize = 8;

// "00 01 02 03 - 04 05 06 07"; a last row is as long as what is left.
std::string RowAt(ByteView bytes, size_t offset) {
  constexpr size_t kHalf = kRowSize / 2;
  return HexText(bytes.Clip(offset, kHalf), " ") + " - " +
         HexText(bytes.Clip(offset + kHalf, kHalf), " ");
}

void TraceNumberedRows(ByteView bytes) {
  for (size_t at = 0; at < bytes.size(); at += kRowSize) {
    CoreTrace("%04zx: %s", at, RowAt(bytes, at).c_str());
  }
}

void TraceEchoRows(const char* label, ByteView bytes) {
  for (size_t at = 0; at < bytes.size(); at += kRowSize) {
    CoreTrace("CoreSendElsEcho: %s %s\n.", label, RowAt(bytes, at).c_str());
  }
}

zdm::Status AskSwitch(const char* caller, const DeviceRecord& port, uint32_t command,
                      ByteView payload, size_t room, Bytes& response) {
  Bytes received(room);
  uint32_t size = room;
  const zdm::Status status =
      ZDSendElsPassThru(port.handle, 0, &zdm::kFabricController, payload.data(), payload.size(),
                        received.data(), &size, command);
  if (status != zdm::kOk) {
    CoreTrace("%s: ZDSendElsPassThru failed 0x%x (%s)", caller, status, ZDGetErrorString(status));
    return status;
  }
  response = ByteView(received).Clip(0, size).Copy();
  TraceNumberedRows(response);
  return status;
}

}  // namespace

zdm::Status CoreELSendRDP(const DeviceRecord& port, Bytes& response) {
  zdm::PortProperty property{};
  if (const zdm::Status status = ZDGetHbaDevicePortProperty(port.handle, 0, &property)) {
    CoreTrace("CoreELSendRDP: ZDGetHbaDevicePortProperty failed 0x%x (%s)", status,
              ZDGetErrorString(status));
    return status;
  }
  // A list of 12 bytes, whose one descriptor has the tag 3 and the 4 bytes of a port id.
  const PortId& id = property.port_id;
  const uint8_t payload[] = {0, 0, 0, 12, 0, 0, 0, 3, 0, 0, 0, 4, 0, id[0], id[1], id[2]};
  return AskSwitch(__func__, port, zdm::kElsRdp, payload, kRdpResponseSize, response);
}

zdm::Status CoreELSendLCB(const DeviceRecord& port, const LcbRequest& request, Bytes& response) {
  constexpr size_t kDurationOffset = 6;
  std::array<uint8_t, 8> payload = {request.command,  0, 0, request.capability, request.status,
                                    request.frequency};
  ByteWriter(payload).PutBe16(kDurationOffset, request.duration);
  TraceNumberedRows(payload);
  return AskSwitch(__func__, port, zdm::kElsLcb, payload, kLcbResponseSize, response);
}

zdm::Status CoreSendElsEcho(zdm::Handle handle, uint16_t port, const zdm::PortAddress& destination,
                            ByteView request, ByteWriter response, uint32_t& response_size) {
  if (request.empty()) return zdm::kOk;
  TraceEchoRows("pRequestData", request);
  response_size = response.size();
  const zdm::Status status =
      ZDSendElsPassThru(handle, port, &destination, request.data(), request.size(), response.data(),
                        &response_size, zdm::kElsEcho);
  if (status == zdm::kOk) {
    TraceEchoRows("pRespData:", response.Clip(0, response_size));
  } else {
    CoreTrace("CoreSendElsEcho:  Error Status %08X (%s)\n", status, ZDGetErrorString(status));
  }
  return status;
}

zdm::Status CoreGetElsEchoPath(zdm::Handle handle, uint16_t port,
                               const zdm::PortAddress& destination, ByteView request,
                               ByteWriter response, uint32_t& response_size) {
  response_size = response.size();
  const zdm::Status status = ZDSendElsEcho(handle, port, &destination, request.data(),
                                           request.size(), response.data(), &response_size);
  if (status == zdm::kOk) {
    CoreTrace("CoreGetElsEchoPath:  (*pRespDataSize) %d\n", response_size);
  } else {
    CoreTrace("CoreGetElsEchoPath:  Error Status %08X\n", status);
  }
  return status;
}

}  // namespace kavu
