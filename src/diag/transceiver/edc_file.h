// EDC firmware files: from Intel HEX lines to the records that the chip's boot loader takes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frame/buffer.h"
#include "report/outcome.h"

namespace kavu {

// The write command, a 16-bit block number, 64 bytes, and the sum of all but the command.
inline constexpr size_t kEdcRecordSize = 68;
using EdcFirmwareRecord = std::array<uint8_t, kEdcRecordSize>;

// Gathers the data of lines into records.
class EdcRecordBuilder {
 public:
  // Gets each finished record; `padded` when the data ended before the block did.
  using Sink = std::function<void(const EdcFirmwareRecord& record, bool padded)>;
  explicit EdcRecordBuilder(Sink sink) : sink_(std::move(sink)) {}

  // Takes one line with its line feed. 0; 430 when it is malformed or overruns its record; 432.
  int parseline(std::string_view line);
  // Whether data is waiting for the line that ends its record.
  bool unfinished() const { return start_.has_value(); }

 private:
  bool Continues(uint16_t address, size_t size) const;
  void Begin(uint16_t address);
  void Finish();

  Sink sink_;
  EdcFirmwareRecord record_{};
  std::optional<uint16_t> start_;  // the address of the record's first line
  size_t filled_ = 0;
};

// 0; 1 when the file cannot be opened; 438 when its first line is for address 0.
int checkVitessEdcHexFile(const std::string& path);

// All the records of a file, one after another. It may have DOS line ends.
Outcome ReadEdcFirmware(const std::string& path, Buffer& firmware);
// 0; 431 unless it is one or more whole records; 432 when one has a wrong sum.
int ValidateSFPBuffer(ByteView firmware);

// Converts a stream, showing each record and writing it to `out` unless that is null. Lines that
// are refused are passed over.
void parsefile(std::FILE* out, std::FILE* in);

}  // namespace kavu
