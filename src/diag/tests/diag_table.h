// The settings of one run of a test, and its data patterns.
#pragma once

#include <array>
#include <cstdint>

#include "diag/tests/parameters.h"
#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

using TestPattern = std::array<uint8_t, 8>;

enum class PatternKind : uint32_t {
  kRandom = 0,
  kCrpat = 1,
  kCjtpat = 2,
  kCspat = 3,
  kCustom = 4,
  kByte = 5,
  kKeptRandom = 6,  // the random pattern of a failed pass, which is sent again
};

enum class OnError : uint32_t { kIgnore = 0, kStop = 1, kLoop = 2 };

enum class Connection : uint8_t { kNotAsked = 0, kPointToPoint = 1, kLoop = 2, kOther = 3 };

// The most that a read/write buffer test sends with one command.
inline constexpr uint32_t kMaxBufferTestSize = 128;
// The most that one ELS echo carries, and the word that it starts with.
inline constexpr uint32_t kMaxEchoFrameSize = 252;
inline constexpr std::array<uint8_t, 4> kEchoCommandWord = {0x10, 0x00, 0x00, 0x00};

struct DiagTable {
  int32_t instance = 0;
  uint32_t count = 0;
  OnError on_error = OnError::kIgnore;
  uint32_t increment = 0;  // for the echo test, the seconds between passes
  PatternKind pattern_kind = PatternKind::kRandom;
  uint32_t loopback_type = 0;
  uint32_t data_size = 0;
  bool integrity_check = false;
  TestPattern pattern{};
  Wwn destination{};  // of the echo test
  Connection connection = Connection::kNotAsked;

  // Whether the run goes on until it is stopped.
  bool continuous() const { return count == 0; }
  // Whether the frames turn round inside the chip.
  bool internal_loopback() const {
    return loopback_type == kLoopbackSerial || loopback_type == kLoopbackInternal;
  }
};

// While it is set, a test with a random pattern draws a new one for each pass.
inline bool g_bGenerateRandom = false;

// From UserDiagnosticsParam, with the data size brought within what test and chip take.
DiagTable CopyUserDiagnosticsDataToDiagTable(const DeviceRecord* port, TestMode mode);
// From UserDiagnosticsElsEchoParam.
DiagTable UpdateElsEchoTestParameters(const DeviceRecord* port);

// "CRPAT", "CJTPAT" or "CSPAT"; null for the kinds that are 8 bytes.
const char* PatternName(PatternKind kind);
// The jitter pattern that has this name, if one has.
std::optional<PatternKind> NamedPattern(std::string_view name);

// Both are seeded with the process id and the time, so they repeat themselves within a second.
TestPattern GenerateRandomPattern();
// 0 to 8.
int GenerateIndex();

// Brings table.pattern up to date for a pass: a new random pattern, or the user's own.
void ChoosePattern(DiagTable& table);
// Fills all of `bytes` with copies of `unit`, the last one cut short.
void Repeat(ByteView unit, ByteWriter bytes);

}  // namespace kavu
