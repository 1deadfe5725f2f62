// The dialects of typed definition files. Every line of such a file describes the next field of a
// binary image:
//
//   Subsystem Vendor ID  [0-FFFFh] = 1077
//   Model                ["4"]     = "ABCD"
//
// Dialects differ in how they spell numbers, and in the key words that give a field a meaning.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kavu::datfile {

// What a key word says about its field.
enum class Key {
  kNone,
  kChecksum,
  kSignature,
  kVendorId,
  kDeviceId,
  kSerial,
  kLength,
  kVersion,
  kVersionMajor,
  kVersionMinor,
  kVersionSubminor,
  kVersionTest,
  kVersionUpdate,
  kSerdesEntries,
  kHostFecSupport,
  kFecTrainingEnable,
  kBbScnEnable,
  kBbScn,
  kFeatureExclusive,
  kPersonalityControl,
  kConfigBitMask,
  kPortNumber,
  kMaxBandwidth,
  kMinBandwidth,
  kNparVlanTag,
};

struct KeyWord {
  std::string_view text;
  Key key;
};

enum class Notation {
  // Decimal throughout, and key words match in their own case only.
  kNvram,
  // Hexadecimal values, bounds that are hexadecimal before an "h", key words in any case.
  kTable,
};

// How large a file of a dialect may be: many times what the largest file shipped holds, so that a
// hand-made file fits and garbage after the last field does not (190 kB for a table, 14 kB for the
// NVRAM definitions).
inline constexpr size_t kLargestTableFile = size_t{1} << 20;
inline constexpr size_t kLargestNvramFile = size_t{256} << 10;

struct Dialect {
  Notation notation = Notation::kTable;
  size_t largest_file = kLargestTableFile;
  // Searched for anywhere in a line, in this order. The first that is found decides, so a word
  // that contains an earlier one never matches.
  std::span<const KeyWord> key_words = {};
  // Character fields are passed over as if they were comments.
  bool skips_text = false;
};

// NVRAM definition files and templates, and the iSCSI parameters.
extern const Dialect kNvramDialect;
// Firmware preload, serdes and FC board config tables.
extern const Dialect kFwAreaDialect;
// Board config, flash layout table and PEP board config.
extern const Dialect kBoardConfigDialect;
extern const Dialect kJumpTableDialect;
// Fields without any meaning.
extern const Dialect kHex32Dialect;
extern const Dialect kFeatureCfgDialect;
extern const Dialect kUserInfoDialect;
extern const Dialect kR7NUserInfoDialect;
// The active and the default config area.
extern const Dialect kActiveCfgDialect;
// MPI configuration table and E-port parameters.
extern const Dialect kMpiDialect;
// The same tables when searched for their DCBX parameters.
extern const Dialect kDcbxDialect;

// Every dialect, by name: the registry that the tests of the readers walk.
struct DialectEntry {
  const char* name;
  const Dialect& dialect;
};
std::span<const DialectEntry> Dialects();

}  // namespace kavu::datfile
