#include "diag/transceiver/edc_file.h"

#include <unistd.h>

#include <algorithm>

#include "adapter/flash_regions.h"
#include "diag/transceiver/transceiver_status.h"
#include "frame/checksum.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/numbers.h"
#include "frame/text.h"

namespace kavu {
namespace {

// A line is a colon and, in hex: the count of its data, an address, a type, the data and a sum.
constexpr size_t kLineAddress = 1;
constexpr size_t kLineType = 3;
constexpr size_t kLineData = 4;
constexpr size_t kLineOverhead = kLineData + 1;
constexpr size_t kLongestLine = 2 * (UINT8_MAX + kLineOverhead) + sizeof ":\r\n";
// These types give an entry point, which is no part of the firmware.
constexpr uint8_t kStartAddressTypes[] = {3, 5};

constexpr uint8_t kWriteBlock = 6;
constexpr size_t kRecordBlock = 1;
constexpr size_t kRecordData = 3;
constexpr size_t kRecordSum = kEdcRecordSize - 1;
constexpr size_t kBlockSize = kRecordSum - kRecordData;
constexpr size_t kHalfBlock = kBlockSize / 2;

constexpr char kTemporaryTemplate[] = "/tmp/fnXXXXXX";

// The bytes that a well-formed line spells.
std::optional<Bytes> DecodeLine(std::string_view line) {
  if (!line.starts_with(':') || !line.ends_with('\n')) return std::nullopt;
  const std::string_view digits = line.substr(1, line.size() - 2);
  if (digits.size() % 2 != 0 || !AllOf(digits, IsHexDigit)) return std::nullopt;
  Bytes bytes;
  for (size_t i = 0; i < digits.size(); i += 2) bytes.push_back(BuildHexStr(digits.substr(i, 2)));
  if (bytes.empty() || bytes.size() != bytes.front() + kLineOverhead) return std::nullopt;
  return bytes;
}

uint8_t SumOf(ByteView record) {
  return Sum8(record.Clip(kRecordBlock, kRecordSum - kRecordBlock));
}

// Stops at the first line that is refused.
int ForEachRecord(std::FILE* file, const EdcRecordBuilder::Sink& sink) {
  std::rewind(file);
  EdcRecordBuilder builder(sink);
  while (const auto line = ReadLine(file, kLongestLine)) {
    if (const int refusal = builder.parseline(*line)) return refusal;
  }
  return builder.unfinished() || std::ferror(file) ? kEdcBadRecord : kOk;
}

Outcome CannotOpen(const std::string& path) {
  return Failure(kCannotOpenFile, "Unable to open edc firmware image file (%s)!", path.c_str());
}

// A private copy with Unix line ends, which cannot change between the passes over it.
Outcome MakeWorkingCopy(const std::string& path, File& copy) {
  const File original = OpenFile(path, "r");
  if (!original) return CannotOpen(path);
  std::string name = kTemporaryTemplate;
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    CoreTrace("Create temp file failed\n");
    return Failure(kEdcNoTemporaryFile, "Unable to create temporary file (%s)!",
                   kTemporaryTemplate);
  }
  unlink(name.c_str());
  copy.reset(fdopen(descriptor, "w+"));
  if (!copy) {
    close(descriptor);
    return CannotOpen(name);
  }
  if (const int status = ConvertDosFileToUnixFile(original.get(), copy.get(), true)) {
    return Failure(status, "Unable to convert file %s to Unix file format!", path.c_str());
  }
  return {};
}

void display(ByteView record, bool padded) {
  const auto hex = [&](size_t offset, size_t size) { return HexText(record.Clip(offset, size)); };
  vumoDiagnosticsPrint(" %s %s -> %s\n%12s%s += %s\n", hex(0, 1).c_str(),
                       hex(kRecordBlock, kRecordData - kRecordBlock).c_str(),
                       hex(kRecordData, kHalfBlock).c_str(), padded ? "* " : "",
                       hex(kRecordData + kHalfBlock, kHalfBlock).c_str(),
                       hex(kRecordSum, 1).c_str());
}

void writebin(std::FILE* out, ByteView record) {
  if (out && std::fwrite(record.data(), record.size(), 1, out) != 1) {
    vumoDiagnosticsPrint("Failed to write record to file\n");
  }
}

}  // namespace

int EdcRecordBuilder::parseline(std::string_view line) {
  const std::optional<Bytes> decoded = DecodeLine(line);
  if (!decoded) return kEdcBadRecord;
  const ByteView bytes(*decoded);
  const uint16_t address = *bytes.Be16(kLineAddress);
  if (Sum8(bytes) != 0) {
    Trace("parseline: Bad checksum in the line for address 0x%04x", address);
    return kEdcBadChecksum;
  }
  const bool has_firmware = std::ranges::count(kStartAddressTypes, *bytes.U8(kLineType)) == 0;
  const ByteView data = bytes.Clip(kLineData, has_firmware ? *bytes.U8(0) : 0);

  if (start_ && (data.empty() || !Continues(address, data.size()))) Finish();
  if (data.empty()) return kOk;
  const size_t position = start_ ? std::max<size_t>(filled_, address - *start_) : 0;
  if (position + data.size() > kBlockSize) return kEdcBadRecord;
  if (!start_) Begin(address);
  ByteWriter(record_).Put(kRecordData + position, data);
  filled_ = position + data.size();
  if (filled_ == kBlockSize) Finish();
  return kOk;
}

// The chip's own files have a line for each half of a block; other tools write shorter ones.
bool EdcRecordBuilder::Continues(uint16_t address, size_t size) const {
  if (address == *start_ + kHalfBlock) return true;
  return address == *start_ + filled_ && filled_ + size <= kBlockSize;
}

void EdcRecordBuilder::Begin(uint16_t address) {
  start_ = address;
  record_.fill(kErased);
  record_.front() = kWriteBlock;
  ByteWriter(record_).PutBe16(kRecordBlock, address / kBlockSize);
}

void EdcRecordBuilder::Finish() {
  record_[kRecordSum] = SumOf(record_);
  sink_(record_, filled_ < kBlockSize);
  start_.reset();
}

int checkVitessEdcHexFile(const std::string& path) {
  const File file = OpenFile(path, "r");
  if (!file) return kCannotOpenFile;
  const std::string line = ReadLine(file.get(), kLongestLine).value_or("");
  if (!line.starts_with(':') || substring(line, 1 + 2 * kLineAddress, 4) != "0000") return kOk;
  Trace("checkVitessEdcHexFile: %s starts at address 0", path.c_str());
  return kWrongEdcFile;
}

Outcome ReadEdcFirmware(const std::string& path, Buffer& firmware) {
  File copy;
  if (Outcome outcome = MakeWorkingCopy(path, copy); outcome.failed) return outcome;
  const auto refusal = [&](int status) {
    return status == kEdcBadChecksum
               ? Failure(status, "File %s has invalid check sum!", path.c_str())
               : Failure(status, "File %s has invalid record!", path.c_str());
  };

  size_t size = 0;
  const auto count = [&](const EdcFirmwareRecord& record, bool) { size += record.size(); };
  if (const int status = ForEachRecord(copy.get(), count)) return refusal(status);
  std::optional<Buffer> records = Buffer::Allocate(size);
  if (!records) return Failure(kNoMemory, "Failed to allocate memory for edc binary buffer!");

  size_t offset = 0;
  const auto keep = [&](const EdcFirmwareRecord& record, bool) {
    records->writer().Put(offset, record);
    offset += record.size();
  };
  if (const int status = ForEachRecord(copy.get(), keep)) return refusal(status);
  firmware = std::move(*records);
  return {};
}

int ValidateSFPBuffer(ByteView firmware) {
  if (firmware.empty() || firmware.size() % kEdcRecordSize != 0) return kEdcBadRecordSize;
  for (size_t offset = 0; offset < firmware.size(); offset += kEdcRecordSize) {
    if (SumOf(firmware.Clip(offset)) == firmware.U8(offset + kRecordSum)) continue;
    Trace("ValidateSFPBuffer: Bad checksum at byte %zu", offset + kRecordSum);
    return kEdcBadChecksum;
  }
  return kOk;
}

void parsefile(std::FILE* out, std::FILE* in) {
  EdcRecordBuilder builder([&](const EdcFirmwareRecord& record, bool padded) {
    display(record, padded);
    writebin(out, record);
  });
  while (const auto line = ReadLine(in, kLongestLine)) builder.parseline(*line);
  vumoDiagnosticsPrint("-\n");
}

}  // namespace kavu
