// WRITE BUFFER and READ BUFFER. Each target has 128 bytes, which last as long as the process. One
// with "data_buffer": false refuses both commands, and the fault word "corrupt" changes a bit of
// what is read.
#include <map>

#include "sim/scsi.h"

namespace sim {
namespace {

constexpr uint8_t kWriteBuffer = 0x3B;
constexpr uint8_t kReadBuffer = 0x3C;
constexpr uint8_t kDataMode = 0x02;
constexpr size_t kCapacity = 128;

constexpr uint8_t kIllegalRequest = 0x05;
constexpr uint8_t kInvalidField = 0x24;

Bytes& BufferOf(const Target& target) {
  static auto& buffers = *new std::map<uint32_t, Bytes>;
  return buffers.try_emplace(target.index, kCapacity).first->second;
}

ScsiReply Transfer(const ScsiRequest& request) {
  const size_t length = Big(request.cdb, 6, 3);
  if (!request.spec["data_buffer"].Flag(true) || Big(request.cdb, 1, 1) != kDataMode ||
      length > kCapacity) {
    return CheckCondition(kIllegalRequest, kInvalidField);
  }
  Bytes& buffer = BufferOf(request.target);
  if (request.cdb[0] == kWriteBuffer) {
    CopyOut(request.data, buffer.data(), length);
    return {};
  }
  Bytes data(buffer.begin(), buffer.begin() + length);
  if (request.call.effect() == "corrupt" && !data.empty()) data[0] ^= 1;
  return {.data = data};
}

const ScsiCommand kCommands[] = {{kWriteBuffer, Transfer}, {kReadBuffer, Transfer}};

}  // namespace
}  // namespace sim
