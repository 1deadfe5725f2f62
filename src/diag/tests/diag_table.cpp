#include "diag/tests/diag_table.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "command/state.h"
#include "frame/clock.h"
#include "frame/numbers.h"
#include "inventory/records.h"

namespace kavu {
namespace {

constexpr uint32_t kMaxEchoPayloadSize = 2048;
constexpr uint32_t k64KiB = 65536;

struct JitterPattern {
  PatternKind kind;
  const char* name;
};
constexpr JitterPattern kJitterPatterns[] = {{PatternKind::kCrpat, "CRPAT"},
                                             {PatternKind::kCjtpat, "CJTPAT"},
                                             {PatternKind::kCspat, "CSPAT"}};

void SetPattern(DiagTable& table, std::string_view text) {
  if (SameWord(text, "Random") || SameWord(text, "RPAT")) {
    table.pattern_kind = PatternKind::kRandom;
    g_bGenerateRandom = true;
  } else if (const auto named = NamedPattern(text)) {
    table.pattern_kind = *named;
  } else if (command.bCustomPattern) {
    table.pattern_kind = PatternKind::kCustom;
    table.pattern = command.CustomizedDataPattern;
  } else {
    table.pattern_kind = PatternKind::kByte;
    table.pattern.fill(BuildHexStr(text));
  }
}

DiagTable Convert(const SettingsTable& settings, const DeviceRecord* port, uint32_t max_size,
                  LoopbackType checked_type) {
  const auto number = [&](TestSetting row) -> uint32_t { return settings.NumberAt(row); };
  DiagTable table = {.instance = port ? static_cast<int32_t>(port->instance) : 0,
                     .count = number(kCountRow),
                     .on_error = static_cast<OnError>(number(kOnErrorRow)),
                     .increment = number(kIncrementRow),
                     .loopback_type = number(kTypeRow),
                     .data_size = std::min(number(kSizeRow), max_size),
                     .integrity_check = number(kTypeRow) == checked_type};
  SetPattern(table, settings.TextAt(kPatternRow));
  return table;
}

void Reseed() { std::srand(getpid() + CurrentTime()); }

}  // namespace

DiagTable CopyUserDiagnosticsDataToDiagTable(const DeviceRecord* port, TestMode mode) {
  const bool small = mode == kModeReadWriteBuffer || mode == kModeFcPing;
  DiagTable table = Convert(UserDiagnosticsParam, port,
                            small ? kMaxBufferTestSize : kMaxTestDataSize, kLoopbackMaxIo);
  if (table.data_size == k64KiB || table.data_size == k64KiB - 1) {
    const bool takes_all =
        port && (port->chip_type() == kChip8021 || port->chip_type() == kChipPavon);
    table.data_size = takes_all ? k64KiB : k64KiB - 1;
  }
  return table;
}

DiagTable UpdateElsEchoTestParameters(const DeviceRecord* port) {
  return Convert(UserDiagnosticsElsEchoParam, port, kMaxEchoPayloadSize, kLoopbackEchoTest);
}

const char* PatternName(PatternKind kind) {
  const auto* row = FindFirst(kJitterPatterns, [&](auto& named) { return named.kind == kind; });
  return row ? row->name : nullptr;
}

std::optional<PatternKind> NamedPattern(std::string_view name) {
  for (const JitterPattern& row : kJitterPatterns) {
    if (SameWord(name, row.name)) return row.kind;
  }
  return std::nullopt;
}

TestPattern GenerateRandomPattern() {
  Reseed();
  TestPattern pattern;
  for (uint8_t& byte : pattern) byte = static_cast<uint8_t>(std::rand());
  return pattern;
}

int GenerateIndex() {
  constexpr int kModulus = 65356;
  constexpr int kMaxIndex = 8;
  Reseed();
  for (;;) {
    if (const int index = std::rand() % kModulus; index <= kMaxIndex) return index;
  }
}

void ChoosePattern(DiagTable& table) {
  if (table.pattern_kind == PatternKind::kRandom && g_bGenerateRandom) {
    table.pattern = GenerateRandomPattern();
  } else if (table.pattern_kind == PatternKind::kCustom) {
    table.pattern = command.CustomizedDataPattern;
  }
}

void Repeat(ByteView unit, ByteWriter bytes) {
  for (size_t offset = 0; offset < bytes.size(); offset += unit.size()) {
    bytes.Put(offset, unit.Clip(0, bytes.size() - offset));
  }
}

}  // namespace kavu
