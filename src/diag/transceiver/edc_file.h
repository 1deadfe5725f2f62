// EDC firmware files: from Intel HEX lines to the records that the chip's boot loader takes.
#pragma once

#include <array>
#include <bitset>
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

// The chip's firmware area: what a 10-bit block number reaches.
inline constexpr uint32_t kEdcAreaSize = 0x10000;
inline constexpr size_t kEdcBlockSize = 64;

// Gathers the data of Intel HEX lines into records of one block each. Every data byte lands at
// its own address in the chip, or the file is refused.
class EdcRecordBuilder {
 public:
  // Gets each finished record; `padded` when the data ended before the block did.
  using Sink = std::function<void(const EdcFirmwareRecord& record, bool padded)>;
  explicit EdcRecordBuilder(Sink sink) : sink_(std::move(sink)) {}

  // Takes one line with its line feed. 0; 432 when its sum is wrong; 430 when it is malformed,
  // of an unknown type, follows the end record, or has data that its record cannot place at its
  // address: outside the area, overlapping other data, or not where its block begins.
  int parseline(std::string_view line);
  // After the last line: 0, or 430 when the file had no end record.
  int finish() const;

 private:
  int Place(uint32_t address, ByteView data);
  bool Continues(uint32_t address, size_t size) const;
  void Begin(uint32_t address);
  void Finish();

  Sink sink_;
  EdcFirmwareRecord record_{};
  std::optional<uint32_t> start_;  // the address of the record's first line
  size_t filled_ = 0;
  uint32_t base_ = 0;  // what the extended address records add
  bool ended_ = false;
  std::bitset<kEdcAreaSize / kEdcBlockSize> sent_;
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
