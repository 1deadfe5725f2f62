#include "adapter/fabric/ct_request.h"

#include "frame/log.h"
#include "hbaapi/ct.h"
#include "inventory/records.h"
#include "zdm/ct.h"

namespace kavu {
namespace {

constexpr uint8_t kRevision = 1;

constexpr size_t kRevisionOffset = 0;
constexpr size_t kTypeOffset = 4;
constexpr size_t kSubtypeOffset = 5;
constexpr size_t kCodeOffset = 8;
constexpr size_t kSizeOffset = 10;
constexpr size_t kReasonOffset = 13;
constexpr size_t kExplanationOffset = 14;

}  // namespace

Bytes CtRequest(const CtCommand& command, ByteView payload, uint16_t size_field) {
  Bytes request(kCtPreambleSize + payload.size());
  const ByteWriter writer(request);
  writer.PutU8(kRevisionOffset, kRevision);
  writer.PutU8(kTypeOffset, command.server.type);
  writer.PutU8(kSubtypeOffset, command.server.subtype);
  writer.PutBe16(kCodeOffset, command.code);
  writer.PutBe16(kSizeOffset, size_field);
  writer.Put(kCtPreambleSize, payload);
  return request;
}

std::array<uint8_t, 4> CtPortIdPayload(const PortId& id) { return {0, id[0], id[1], id[2]}; }

uint16_t CtResponse::code() const { return ByteView(bytes).Be16(kCodeOffset).value_or(0); }

uint8_t CtResponse::reason() const { return ByteView(bytes).U8(kReasonOffset).value_or(0); }

uint8_t CtResponse::explanation() const {
  return ByteView(bytes).U8(kExplanationOffset).value_or(0);
}

std::vector<ByteView> CtResponse::Entries(size_t entry_size, size_t count_offset) const {
  const ByteView list = payload().Clip(count_offset + sizeof(uint32_t));
  std::vector<ByteView> entries;
  while (entries.size() < Count(count_offset)) {
    const auto entry = list.Slice(entries.size() * entry_size, entry_size);
    if (!entry) break;
    entries.push_back(*entry);
  }
  return entries;
}

Wwn NameAt(ByteView bytes, size_t offset) {
  return bytes.Array<sizeof(Wwn)>(offset).value_or(Wwn{});
}

CtResponse SendCtRequest(const DeviceRecord& port, ByteView request, size_t response_size) {
  CtResponse response{.bytes = Bytes(response_size)};
  response.status = ZDSendCTPassThru(port.handle, request.data(), request.size(),
                                     response.bytes.data(), response.bytes.size());
  return response;
}

CtResponse SendCtRequest(hba::Handle adapter, const Wwn& source, ByteView request,
                         size_t response_size) {
  CtResponse response{.bytes = Bytes(response_size)};
  uint32_t size = response_size;
  response.status = static_cast<int>(HBA_SendCTPassThruV2(
      adapter, source, request.data(), request.size(), response.bytes.data(), &size));
  return response;
}

void PrintBuffer(ByteView bytes) {
  constexpr size_t kHalfRow = 4;
  const int size = static_cast<int>(bytes.size());
  CoreTrace(" Buffer Size %d 0x%x", size, size);
  const auto half = [&](size_t at) {
    return HexText(bytes.Clip(at, kHalfRow), " ", HexCase::kUpper);
  };
  for (size_t at = 0; at < bytes.size(); at += 2 * kHalfRow) {
    CoreTrace("\n\t%s\t%s", half(at).c_str(), half(at + kHalfRow).c_str());
  }
}

}  // namespace kavu
