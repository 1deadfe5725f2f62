#include "diag/tests/loopback_frames.h"

namespace kavu {
namespace {

constexpr uint32_t kMaxShortFrameSize = 128;
constexpr uint32_t kLongFrameSize = 256;

constexpr uint8_t kPreamble[] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xD5};
constexpr uint8_t kCrpatUnit[] = {0xBE, 0xD7, 0x23, 0x47, 0x6B, 0x8F,
                                  0xB3, 0x14, 0x5E, 0xFB, 0x35, 0x59};
constexpr size_t kCrpatUnits = 124;
constexpr uint8_t kCrpatTrailer[] = {0xF8, 0x79, 0x05, 0x59};

constexpr uint8_t kCjtpatFiller = 0x7E;
constexpr size_t kCjtpatUnitSize = 64;
constexpr uint8_t kCjtpatHead[] = {0x7E, 0x7E, 0x7E, 0x74, 0x7E, 0xAB};
constexpr uint8_t kCjtpatBody = 0xB5;
constexpr uint8_t kCjtpatTail[] = {0x5E, 0x4A, 0x7E, 0x7E, 0x7E, 0x7E, 0xFE};

constexpr uint8_t kCspatByte = 0x7F;

Bytes Repeated(ByteView unit, size_t size) {
  Bytes frame(size);
  Repeat(unit, frame);
  return frame;
}

Bytes CrpatFrame() {
  Bytes frame(kCrpatFrameSize);
  const ByteWriter writer(frame);
  const ByteWriter units = writer.Clip(sizeof kPreamble, kCrpatUnits * sizeof kCrpatUnit);
  writer.Put(0, kPreamble);
  Repeat(kCrpatUnit, units);
  writer.Put(sizeof kPreamble + units.size(), kCrpatTrailer);
  return frame;
}

Bytes CjtpatFrame(size_t size) {
  Bytes frame(size, kCjtpatFiller);
  const ByteWriter unit = ByteWriter(frame).Clip(size - kCjtpatUnitSize);
  unit.Fill(kCjtpatBody);
  unit.Put(0, kCjtpatHead);
  unit.Put(kCjtpatUnitSize - sizeof kCjtpatTail, kCjtpatTail);
  return frame;
}

Bytes NormalFrame(const DiagTable& table) {
  const uint32_t size = table.data_size;
  switch (table.pattern_kind) {
    case PatternKind::kCrpat:
      return CrpatFrame();
    case PatternKind::kCjtpat:
      return CjtpatFrame(kCjtpatFrameSize);
    case PatternKind::kCspat:
      return Bytes(kLongFrameSize, kCspatByte);
    case PatternKind::kCustom:
      return Repeated(table.pattern,
                      size <= kLongFrameSize ? table.pattern.size() : kLongFrameSize);
    default:
      return Repeated(table.pattern, size <= kMaxShortFrameSize ? size : kLongFrameSize);
  }
}

// Whole copies of the pattern behind the command word, and zeros after them.
Bytes CopiesFrame(const TestPattern& pattern, size_t size, size_t copies) {
  Bytes frame(size);
  Repeat(pattern, ByteWriter(frame).Clip(kEchoCommandWord.size(), copies * pattern.size()));
  return frame;
}

// Without its command word.
Bytes EchoFrame(const DiagTable& table) {
  const bool is_short = table.data_size <= kMaxShortFrameSize;
  const size_t size = is_short ? table.data_size : kMaxEchoFrameSize;
  switch (table.pattern_kind) {
    case PatternKind::kRandom:
      return is_short ? Repeated(table.pattern, size)
                      : CopiesFrame(table.pattern, size, size / table.pattern.size());
    case PatternKind::kCrpat:
      return Repeated(kCrpatUnit, kCrpatEchoFrameSize);
    case PatternKind::kCjtpat:
      return CjtpatFrame(kMaxEchoFrameSize);
    case PatternKind::kCspat:
      return Bytes(kMaxEchoFrameSize, kCspatByte);
    default:
      return CopiesFrame(table.pattern, size, table.data_size / table.pattern.size() - 1);
  }
}

}  // namespace

Bytes BuildLoopbackFrame(const DiagTable& table) {
  const bool external =
      table.loopback_type == kLoopbackExternal || table.loopback_type == kLoopbackExternalEcho;
  if (!external || table.connection != Connection::kPointToPoint) return NormalFrame(table);
  Bytes frame = EchoFrame(table);
  ByteWriter(frame).Put(0, kEchoCommandWord);
  return frame;
}

}  // namespace kavu
