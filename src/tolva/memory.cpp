#include "tolva/memory.h"

#include "adapter/region_restore.h"
#include "adapter/verified_write.h"
#include "command/hooks.h"
#include "command/parameter_table.h"
#include "frame/bits.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/hex_dump.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "inventory/records.h"
#include "report/outcome.h"
#include "tolva/engine.h"
#include "tolva/request.h"

namespace kavu {
namespace {

constexpr char kNoBufferText[] = "Unable to allocate memory for temporary buffer!";

constexpr ParameterRow kOptions[] = {
    {"--Address", kMemoryAddress, 0, UINT32_MAX},
    {"--Size", kMemorySize, 0, kTolvaDataLimit},
    {"--Bytes", kMemoryByte, 0x10, UINT32_MAX},  // two hex digits or more
    {"--Offset", kMemoryOffset, 0, kTolvaDataLimit},
};
// For each of those rows, the result for a value out of range.
constexpr int kRefusals[] = {kOk, kTolvaBadSize, kTolvaBadByte, kTolvaBadOffset};

constinit ParameterTable UserConfig(kOptions, "");
const Hook reset_options(HookEvent::kCommandReset, InitializeUserConfigTable);

struct SavedBlock {
  std::optional<Buffer> bytes;
  uint32_t size = 0;
};
SavedBlock saved;

// What differs between reading and writing.
struct Direction {
  zdm::TolvaAccess access;
  const char* verb;
  int failure;
};
constexpr Direction kRead = {zdm::TolvaAccess::kReadMemory, "read", kTolvaMemoryReadFailed};
constexpr Direction kWrite = {zdm::TolvaAccess::kWriteMemory, "write", kTolvaMemoryWriteFailed};

// Why a request of memory failed, before the words that name the engine.
std::string RequestFailure(const Direction& direction, const TolvaReply& reply) {
  return reply.missing()
             ? Format("Failed to run diagnostics %s memory", direction.verb)
             : Format("Command failed with error 0x%x (%s)", reply.status, reply.message.c_str());
}

TolvaReply ReadBlock(const DeviceRecord& port, uint32_t address, uint32_t size) {
  return TolvaManage(port, {.Operation = zdm::TolvaAccess::kReadMemory,
                            .StartingAddr = address,
                            .TotalByteCount = size});
}

// Writes what was read or modified, zeros where it lacks bytes, and reads it back. The block is
// read first: a write that the chip kept otherwise, or refused after storing part of it, gets
// those bytes back through the one put-back rule, and the words say what the chip then holds.
Outcome Write(const DeviceRecord& port, uint32_t address, uint32_t size, ByteView data) {
  auto sent = Buffer::Allocate(size);
  if (!sent) return Failure(kNoMemory, kNoBufferText);
  sent->writer().Put(0, data.Clip(0, size));
  const TolvaReply before = ReadBlock(port, address, size);
  // What could not be read whole could not be put back, so it is not written.
  if (before.status != kOk || before.data.size() != size) {
    const std::string why = before.status != kOk ? RequestFailure(kRead, before)
                                                 : "Failed to run diagnostics read memory";
    return Failure(kTolvaMemoryWriteFailed, "%s",
                   AboutEngine(why + " on selected FCoE engine", port).c_str());
  }
  std::string refusal;
  const auto holds = [&](ByteView meant) {
    const TolvaReply back = ReadBlock(port, address, size);
    if (back.status != kOk || back.data.size() != meant.size()) return ReadBack::kUnreadable;
    return back.data.view() == meant ? ReadBack::kSame : ReadBack::kDiffers;
  };
  const CheckedWrite write = WriteRestoring(
      *sent, before.data,
      [&](ByteView bytes) {
        return VerifiedWrite(
            bytes,
            [&] {
              const TolvaReply reply =
                  TolvaManage(port, {.Operation = zdm::TolvaAccess::kWriteMemory,
                                     .StartingAddr = address,
                                     .TotalByteCount = size,
                                     .data = bytes});
              if (reply.status == kOk) return zdm::kOk;
              if (refusal.empty()) refusal = RequestFailure(kWrite, reply);
              return zdm::kFailed;
            },
            holds);
      },
      holds);
  if (write.damaged()) refusal = "Diagnostics write memory did not read back as written";
  if (write.status == kWrittenNotVerified) {
    refusal = "Wrote diagnostics memory, but could not verify it";
  }
  if (write.status == zdm::kNoMemory) return Failure(kNoMemory, kNoBufferText);
  if (!write.stored()) {
    return WithInForce(Failure(kTolvaMemoryWriteFailed, "%s",
                               AboutEngine(refusal + " on selected FCoE engine", port).c_str()),
                       InForceAfter(write));
  }
  if (!output.bXmlOutPut) HexDump(*sent);
  return Success(kOk, "Tolva write memory completed (HBA %u)", port.instance);
}

// Shows the bytes that were moved, and leaves the outcome to be reported.
Outcome Transfer(const Direction& direction, const DeviceRecord* port, uint32_t address,
                 uint32_t size, ByteView data = {}) {
  if (!port) return Failure(kAdapterNotFound, kEngineNotFoundText);
  if (size > kTolvaDataLimit) {
    return Failure(kTolvaBadSize, "%s",
                   BadDiagnosticsInputText(kMemorySize, std::to_string(size)).c_str());
  }
  if (direction.access == zdm::TolvaAccess::kWriteMemory) return Write(*port, address, size, data);
  TolvaReply reply = ReadBlock(*port, address, size);
  if (reply.status != kOk) {
    return Failure(
        direction.failure, "%s",
        AboutEngine(RequestFailure(direction, reply) + " on selected FCoE engine", *port).c_str());
  }

  if (!output.bXmlOutPut) HexDump(reply.data);
  saved.size = reply.data.size();
  saved.bytes = std::move(reply.data);
  return Success(kOk, "Tolva %s memory completed (HBA %u)", direction.verb, port->instance);
}

}  // namespace

void InitializeUserConfigTable() {
  AddUserConfig(kMemoryAddress, 0x80000000);
  AddUserConfig(kMemorySize, 2048);
  AddUserConfig(kMemoryByte, 0xEF);
  AddUserConfig(kMemoryOffset, 10);
}

void AddUserConfig(std::string_view key, uint32_t value) {
  UserConfig.Store(key, static_cast<int>(value));
}

uint32_t RetrieveValueFromUserConfig(std::string_view key) { return UserConfig.Value(key); }

uint32_t TolvaDiagnosticsValue(std::string_view text) {
  // TrimHexString stops at 2^31 - 1 in decimal, and the chip's memory begins above that.
  const std::optional<uint64_t> decimal = ParseUnsigned(text);
  return decimal && *decimal <= UINT32_MAX ? *decimal : TrimHexString(text);
}

int ValidateTolvaDiagnosticsParamName(std::string_view name) { return UserConfig.Find(name); }

int ValidateTolvaDiagParamValue(int row, std::string_view text) {
  if (static_cast<size_t>(row) >= std::size(kOptions)) return -1;
  return UserConfig.ValidateValue(row, TolvaDiagnosticsValue(text)) == 0 ? kOk : kRefusals[row];
}

int ParseTolvaDiagnosticsUserInputs(std::string_view name, std::string_view value) {
  if (value.empty()) return -1;
  return ValidateTolvaDiagParamValue(ValidateTolvaDiagnosticsParamName(name), value);
}

std::string BadDiagnosticsInputText(const std::string& name, const std::string& value) {
  return Format("Invalid/unsupported diagnostics inputs (%s = %s)!", name.c_str(), value.c_str());
}

int TolvaReadMemory(const DeviceRecord* port, uint32_t address, uint32_t size) {
  return Report(Transfer(kRead, port, address, size));
}

int TolvaDiagnosticsWriteMemory(const DeviceRecord* port, ByteView data, uint32_t address,
                                uint32_t size) {
  return Report(Transfer(kWrite, port, address, size, data));
}

int TolvaWriteMemory(const DeviceRecord* port, uint32_t address, uint32_t size) {
  return TolvaDiagnosticsWriteMemory(port, saved.bytes ? saved.bytes->view() : ByteView(), address,
                                     size);
}

int TolvaWriteMemoryCmdLine(const DeviceRecord* port, uint32_t address, uint32_t size,
                            bool modify) {
  const Outcome read = Transfer(kRead, port, address, size);
  if (read.failed) return Report(read);
  if (!output.bXmlOutPut) Report(read);  // XML has one document, which tells the end

  if (modify) {
    const int status = ModifyTolvaMemoryBuf(RetrieveValueFromUserConfig(kMemoryByte),
                                            RetrieveValueFromUserConfig(kMemoryOffset));
    if (status != kOk) return status;
  }
  return TolvaWriteMemory(port, address, saved.size);
}

int ModifyTolvaMemoryBuf(uint32_t value, uint32_t offset) {
  if (offset >= saved.size) {
    return ReportFailure(kTolvaBadOffset, "Offset is out of range (offset=0x%x, buffer size=0x%u)",
                         offset, saved.size);
  }
  if (!saved.bytes) saved.bytes = Buffer::Allocate(saved.size);
  if (!saved.bytes) return ReportFailure(kNoMemory, kNoBufferText);
  saved.bytes->writer().PutU8(offset, LowBits<uint8_t>(value));
  return kOk;
}

bool HasTolvaMemoryBuf() { return saved.bytes.has_value(); }

uint32_t GetTolvaBufSize() { return saved.size; }

void FreeTolvaMemoryBuf() { saved.bytes.reset(); }

uint32_t tolvaSwap(uint32_t value) { return swapint(value); }

int FillBuffer(const std::string& path, ByteWriter buffer) {
  const FileContent file = ReadWholeFile(path);
  if (file.error == FileError::kNoMemory) {
    Trace("Unable to allocate buffer memory!");
    return kNoMemory;
  }
  if (!file) return kCannotOpenFile;
  buffer.Put(0, file.bytes.view().Clip(0, buffer.size()));
  return kOk;
}

}  // namespace kavu
