#include "inventory/probe/scsi_commands.h"

#include "frame/clock.h"
#include "zdm/scsi.h"

namespace kavu {
namespace {

constexpr int kTries = 3;
constexpr unsigned kSecondsBetweenTries = 1;

constexpr uint8_t kVitalProductData = 0x01;
constexpr uint8_t kServiceActionIn = 0x9E;
constexpr uint8_t kReadCapacity16 = 0x10;
constexpr size_t kCdb16AllocationLength = 10;

ScsiReply PassThrough(const ScsiNexus& nexus, ByteView cdb, ByteWriter in) {
  ScsiReply reply;
  reply.status =
      ZDSendScsiPassThruFC(nexus.handle, &nexus.address, cdb.data(), cdb.size(), nullptr, 0,
                           in.data(), in.size(), reply.sense.data(), reply.sense.size());
  return reply;
}

// A command for which the device API has a call of its own.
ScsiReply Send(decltype(ZDSendScsiInquiryCmdFC) call, const ScsiNexus& nexus, ByteWriter in) {
  ScsiReply reply;
  reply.status = call(nexus.handle, &nexus.address, in.data(), in.size(), reply.sense.data(),
                      reply.sense.size());
  return reply;
}

// Both forms answer with the last block's address, of `address_size` bytes, and the block length.
Capacity ReadCapacityOnce(const ScsiNexus& nexus, bool large) {
  std::array<uint8_t, 32> bytes{};
  const size_t address_size = large ? sizeof(uint64_t) : sizeof(uint32_t);
  const ByteWriter data(bytes);
  const ScsiReply reply =
      large ? ZDSendScsiReadCapacityLargeCmdFC(nexus, data)
            : Send(ZDSendScsiReadCapacityCmdFC, nexus, data.Clip(0, 2 * sizeof(uint32_t)));
  return {reply, *data.Number(0, address_size, Endian::kBig), *data.Be32(address_size)};
}

}  // namespace

ScsiReply SendTestUnitReady(const ScsiNexus& nexus) {
  return PassThrough(nexus, std::array<uint8_t, 6>{}, {});
}

ScsiReply SendInquiry(const ScsiNexus& nexus, InquiryData& data) {
  InquiryData answer;
  const ScsiReply reply = Send(ZDSendScsiInquiryCmdFC, nexus, ByteWriter::OfRecord(answer));
  if (reply.ok()) data = answer;
  return reply;
}

uint32_t DeviceTypeOf(const InquiryData& data) {
  constexpr uint8_t kNoDeviceQualifiers = 0xC0;
  constexpr uint8_t kDeviceType = 0x1F;
  return data.peripheral & kNoDeviceQualifiers ? kScsiTypeUnknown : data.peripheral & kDeviceType;
}

ScsiReply SendPageInquiry(const ScsiNexus& nexus, uint8_t page_code, InquiryPage& page) {
  page = {};
  const std::array<uint8_t, 6> cdb{kInquiry, kVitalProductData, page_code, 0, sizeof page, 0};
  return PassThrough(nexus, cdb, page);
}

ScsiReply SendReportLuns(const ScsiNexus& nexus, ByteWriter list) {
  ScsiReply reply;
  for (int tries = 0; tries < kTries; ++tries) {
    reply = Send(ZDSendScsiReportLunsCmdFC, nexus, list);
    if (reply.status != zdm::kBusy && !reply.Is(kSenseUnitAttention)) break;
    OSSSleep(kSecondsBetweenTries);
  }
  return reply;
}

ScsiReply ZDSendScsiReadCapacityLargeCmdFC(const ScsiNexus& nexus, ByteWriter data) {
  std::array<uint8_t, 16> cdb{kServiceActionIn, kReadCapacity16};
  ByteWriter(cdb).PutBe32(kCdb16AllocationLength, data.size());
  return PassThrough(nexus, cdb, data);
}

Capacity ReadCapacity(const ScsiNexus& nexus) {
  Capacity capacity;
  bool large = false;
  for (int tries = 0; tries < kTries;) {
    capacity = ReadCapacityOnce(nexus, large);
    if (capacity.reply.Is(kSenseUnitAttention)) {
      ++tries;
      OSSSleep(kSecondsBetweenTries);
    } else if (!large && !capacity.reply.checked() && capacity.last_block == UINT32_MAX) {
      large = true;
    } else {
      break;
    }
  }
  return capacity;
}

}  // namespace kavu
