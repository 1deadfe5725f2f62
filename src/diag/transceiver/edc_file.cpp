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
constexpr size_t kAddressDigits = 4;
constexpr int kHexBase = 16;
constexpr size_t kLineType = 3;
constexpr size_t kLineData = 4;
constexpr size_t kLineOverhead = kLineData + 1;
constexpr size_t kLongestLine = 2 * (UINT8_MAX + kLineOverhead) + sizeof ":\r\n";
// Far more than a file with a line for each byte of the area.
constexpr size_t kMaxFileSize = 4 << 20;

enum RecordType : uint8_t {
  kData = 0,
  kEndOfFile = 1,
  kSegmentBase = 2,   // the base is its value times 16
  kSegmentStart = 3,  // an entry point, which is no part of the firmware
  kLinearBase = 4,    // the base is its value times 65536
  kLinearStart = 5,
};
constexpr size_t kBaseSize = 2;

constexpr uint8_t kWriteBlock = 6;
constexpr size_t kRecordBlock = 1;
constexpr size_t kRecordData = 3;
constexpr size_t kRecordSum = kEdcRecordSize - 1;
constexpr size_t kBlockSize = kEdcBlockSize;
static_assert(kRecordSum - kRecordData == kBlockSize);
constexpr size_t kHalfBlock = kBlockSize / 2;

// The working copy lives here, unnamed; the template is what a failure names.
constexpr char kTemporaryFolder[] = "/tmp";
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

uint32_t BaseOf(uint8_t type, uint16_t value) {
  return uint32_t{value} << (type == kSegmentBase ? 4 : 16);
}

bool IsStartRecord(uint8_t type) { return type == kSegmentStart || type == kLinearStart; }

// A well-formed line, with either line end, that sets the base or gives a start address.
struct AddressRecord {
  uint8_t type;
  uint32_t base;  // the base that it sets; for a start address, none
};
std::optional<AddressRecord> AddressRecordIn(std::string line) {
  if (line.ends_with("\r\n")) line.erase(line.size() - 2, 1);
  const std::optional<Bytes> decoded = DecodeLine(line);
  if (!decoded) return std::nullopt;
  const ByteView bytes(*decoded);
  const uint8_t type = *bytes.U8(kLineType);
  if (IsStartRecord(type)) return AddressRecord{type, 0};
  if ((type != kSegmentBase && type != kLinearBase) || *bytes.U8(0) != kBaseSize) {
    return std::nullopt;
  }
  return AddressRecord{type, BaseOf(type, *bytes.Be16(kLineData))};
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
  if (std::ferror(file)) return kEdcBadRecord;
  return builder.finish();
}

int Misplaced(uint32_t address, const char* why) {
  Trace("parseline: The data at address 0x%05x %s", address, why);
  return kEdcBadRecord;
}

Outcome CannotOpen(const std::string& path) {
  return Failure(kCannotOpenFile, "Unable to open edc firmware image file (%s)!", path.c_str());
}

Outcome Refused(int status, const std::string& path) {
  return status == kEdcBadChecksum ? Failure(status, "File %s has invalid check sum!", path.c_str())
                                   : Failure(status, "File %s has invalid record!", path.c_str());
}

// A private copy with Unix line ends, which cannot change between the passes over it.
Outcome MakeWorkingCopy(const std::string& path, File& copy) {
  const auto [error, original] = OpenToRead(path, "r", kMaxFileSize);
  if (error == FileError::kTooLarge) return Refused(kEdcBadRecord, path);
  if (!original) return CannotOpen(path);
  const int descriptor = CreateScratchFile(kTemporaryFolder);
  if (descriptor < 0) {
    CoreTrace("Create temp file failed\n");
    return Failure(kEdcNoTemporaryFile, "Unable to create temporary file (%s)!",
                   kTemporaryTemplate);
  }
  copy.reset(fdopen(descriptor, "w+"));
  if (!copy) {
    close(descriptor);
    return CannotOpen(kTemporaryTemplate);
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
  const uint16_t offset = *bytes.Be16(kLineAddress);
  if (Sum8(bytes) != 0) {
    Trace("parseline: Bad checksum in the line for address 0x%04x", offset);
    return kEdcBadChecksum;
  }
  if (ended_) return Misplaced(base_ + offset, "follows the end record");
  const uint8_t type = *bytes.U8(kLineType);
  // An entry point is no part of the firmware, and leaves the block in progress open.
  if (IsStartRecord(type)) return kOk;
  const ByteView data = bytes.Clip(kLineData, *bytes.U8(0));
  const uint32_t address = base_ + offset;

  // Every line but one that carries on the data ends the record in progress.
  const bool continues =
      type == kData && !data.empty() && start_ && Continues(address, data.size());
  if (start_ && !continues) Finish();
  switch (type) {
    case kData:
      return Place(address, data);
    case kEndOfFile:
      ended_ = true;
      return data.empty() ? kOk : kEdcBadRecord;
    case kSegmentBase:
    case kLinearBase:
      if (data.size() != kBaseSize) return kEdcBadRecord;
      base_ = BaseOf(type, *data.Be16(0));
      return kOk;
    default:
      return kEdcBadRecord;
  }
}

int EdcRecordBuilder::finish() const {
  if (ended_) return kOk;
  Trace("parseline: The file has no end record");
  return kEdcBadRecord;
}

// The record sends whole blocks from the address of its first line, so that line must begin a
// block, and later lines must follow the data before them.
int EdcRecordBuilder::Place(uint32_t address, ByteView data) {
  if (data.empty()) return kOk;
  if (address + data.size() > kEdcAreaSize) return Misplaced(address, "lies outside the chip");
  if (!start_) {
    if (address % kBlockSize != 0) return Misplaced(address, "does not begin its block");
    if (sent_[address / kBlockSize]) return Misplaced(address, "is in a block already sent");
    Begin(address);
  }
  const size_t position = address - *start_;
  if (position < filled_) return Misplaced(address, "overlaps the data before it");
  if (position + data.size() > kBlockSize) return kEdcBadRecord;
  ByteWriter(record_).Put(kRecordData + position, data);
  filled_ = position + data.size();
  if (filled_ == kBlockSize) Finish();
  return kOk;
}

// The chip's own files have a line for each half of a block; other tools write shorter ones.
bool EdcRecordBuilder::Continues(uint32_t address, size_t size) const {
  if (address == *start_ + kHalfBlock) return true;
  return address == *start_ + filled_ && filled_ + size <= kBlockSize;
}

void EdcRecordBuilder::Begin(uint32_t address) {
  start_ = address;
  filled_ = 0;
  record_.fill(kErased);
  record_.front() = kWriteBlock;
  ByteWriter(record_).PutBe16(kRecordBlock, address / kBlockSize);
}

void EdcRecordBuilder::Finish() {
  record_[kRecordSum] = SumOf(record_);
  sent_.set(*start_ / kBlockSize);
  sink_(record_, filled_ < kBlockSize);
  start_.reset();
}

// Base and start address records may come first, as some tools write them; the file starts where
// the first other line is.
int checkVitessEdcHexFile(const std::string& path) {
  const File file = OpenFile(path, "r");
  if (!file) return kCannotOpenFile;
  uint32_t base = 0;
  while (true) {
    const std::string line = ReadLine(file.get(), kLongestLine).value_or("");
    if (const auto record = AddressRecordIn(line)) {
      if (!IsStartRecord(record->type)) base = record->base;
      continue;
    }
    const auto offset =
        ParseUnsigned(substring(line, 1 + 2 * kLineAddress, kAddressDigits).value_or(""), kHexBase);
    if (!line.starts_with(':') || !offset || base + *offset != 0) return kOk;
    Trace("checkVitessEdcHexFile: %s starts at address 0", path.c_str());
    return kWrongEdcFile;
  }
}

Outcome ReadEdcFirmware(const std::string& path, Buffer& firmware) {
  File copy;
  if (Outcome outcome = MakeWorkingCopy(path, copy); outcome.failed) return outcome;
  const auto refusal = [&](int status) { return Refused(status, path); };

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
