// The records that the failover API exchanges with its callers and keeps in the stores.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "frame/buffer.h"
#include "frame/wwn.h"

namespace kavu {

inline constexpr size_t kFoMaxAdapters = 32;
inline constexpr size_t kFoMaxTargets = 256;
inline constexpr size_t kFoMaxLuns = 4096;
inline constexpr size_t kFoMaxPaths = 256;

// Bits of a LUN's flag byte.
inline constexpr uint8_t kFoLunEnabled = 0x80;
inline constexpr uint8_t kFoLunPreferred = 0x40;

// Bits of a target's multipath control byte.
inline constexpr uint8_t kFoControlByPortName = 0x10;    // paths are grouped by port name
inline constexpr uint8_t kFoControlUnconfigured = 0x40;  // takes no preferred-path masks

// The adapter port whose stored data is meant. The stores read only the port name.
struct FoAdapterIdentity {
  Wwn node_name{};
  Wwn port_name{};
  char model[32]{};
  uint8_t reserved[80]{};
};
static_assert(sizeof(FoAdapterIdentity) == 128);

// One target of a port. A slot whose port name is all zero is empty.
struct FoPortSummaryEntry {
  uint8_t markers[2];    // neither stored nor sent
  uint8_t device_index;  // of this path within its multipath device
  uint8_t target_id;
  uint32_t target_flags;  // neither stored nor sent
  uint8_t control;        // kFoControl*
  uint8_t reserved_9;
  uint16_t port_database_word;  // neither stored nor sent
  PortId port_id;
  uint8_t reserved_15;
  Wwn node_name;
  Wwn port_name;
};
static_assert(sizeof(FoPortSummaryEntry) == 32 && offsetof(FoPortSummaryEntry, control) == 8 &&
              offsetof(FoPortSummaryEntry, port_id) == 12);

struct FoPortSummaryList {
  uint16_t reserved_0;
  uint16_t entry_count;
  uint8_t reserved_4[28];
  std::array<FoPortSummaryEntry, kFoMaxTargets> entries;
};
static_assert(sizeof(FoPortSummaryList) == 8224);

// One kFoLun* byte for each LUN number.
using FoLunFlags = std::array<uint8_t, kFoMaxLuns>;

struct FoLunDataEntry {
  Wwn node_name;
  Wwn port_name;
  uint16_t reserved_16;
  uint8_t device_index;
  uint8_t target_id;
  uint8_t reserved_20[12];
  FoLunFlags luns;
};
static_assert(sizeof(FoLunDataEntry) == 4128 && offsetof(FoLunDataEntry, luns) == 32);

// A megabyte: take it from NewFoLunDataList, not from the stack.
struct FoLunDataList {
  uint16_t driver_word;  // carried from and to the driver
  uint16_t entry_count;
  uint8_t reserved[28];
  std::array<FoLunDataEntry, kFoMaxTargets> entries;
};
static_assert(sizeof(FoLunDataList) == 1'056'800);

struct FoRecordDeleter {
  void operator()(void* record) const { CoreFree(record); }
};
template <typename Record>
using FoRecordPtr = std::unique_ptr<Record, FoRecordDeleter>;

// A zeroed record that is too large for the stack, or null when there is no memory.
template <typename Record>
FoRecordPtr<Record> NewFoRecord() {
  return FoRecordPtr<Record>(static_cast<Record*>(CoreZMalloc(sizeof(Record))));
}

using FoLunDataListPtr = FoRecordPtr<FoLunDataList>;
inline FoLunDataListPtr NewFoLunDataList() { return NewFoRecord<FoLunDataList>(); }

enum class FoAddressType : uint16_t { kNone, kNodeName, kPortName, kPortId, kWordPair };

// A device, as the path calls name it.
struct FoPathAddress {
  uint8_t instance = 0;
  uint8_t reserved = 0;
  FoAddressType type = FoAddressType::kNone;
  Wwn address{};  // a port id or a word pair fills only the first bytes
  uint16_t lun = 0;
  uint16_t path_selector = 0;  // IZDFoSetCurrentPath only
};
static_assert(sizeof(FoPathAddress) == 16);

struct FoPathEntry {
  uint8_t reserved_0[4];
  uint8_t instance;  // of the adapter port that the path starts at
  Wwn port_name;     // of the target port
  uint8_t reserved_13[15];
};
static_assert(sizeof(FoPathEntry) == 28);

// In `FoPathInfo::lun_paths`: the LUN is visible on no path entry.
inline constexpr uint8_t kFoNoPath = 255;

struct FoPathInfo {
  uint8_t instance;
  uint8_t reserved_1[35];
  uint8_t first_count;
  uint8_t reserved_37;
  uint8_t second_count;
  uint8_t reserved_39;
  std::array<uint8_t, kFoMaxLuns> lun_paths;  // an index into `paths` for each LUN number
  std::array<FoPathEntry, kFoMaxPaths> paths;
};
static_assert(sizeof(FoPathInfo) == 11'304 && offsetof(FoPathInfo, paths) == 4136);

// Values of `FoSysParams::statistics_mode`.
inline constexpr uint32_t kFoStatisticsOff = 0;
inline constexpr uint32_t kFoStatisticsOn = 2;

// The driver's system parameters. All but the statistics mode are carried unread.
struct FoSysParams {
  uint8_t leading[8];
  uint32_t statistics_mode;
  uint8_t trailing[52];
};
static_assert(sizeof(FoSysParams) == 64);

struct FoDriverVersionInfo {
  std::array<uint8_t, 3> version;
  uint8_t reserved;
  char text[32];  // need not be terminated
};
static_assert(sizeof(FoDriverVersionInfo) == 36);

// The driver's failover counters, carried unread.
using FoStatistics = std::array<uint8_t, 8>;

}  // namespace kavu
