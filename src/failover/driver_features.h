// The driver's target-binding features, which live in its module options line.
// Despite their prefix these calls are the library's own, not the device API's.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "zdm/types.h"

namespace kavu {

// The feature bits.
inline constexpr uint32_t kFeaturePersistentOnly = 1;
inline constexpr uint32_t kFeaturePersistentPlusNew = 2;
inline constexpr uint32_t kFeatureBindByWwpn = 4;
inline constexpr uint32_t kFeatureBindByPortId = 8;
inline constexpr uint32_t kFeatureNewOnly = 16;

inline constexpr uint32_t kFeatureGroupBinding = 1;
inline constexpr uint32_t kFeatureGroupPersistent = 2;

// In `DriverFeatureEntry::flags`: the options line holds the feature's key.
inline constexpr uint32_t kFeatureFromOptionsLine = 0x10;

// The operations of a FeatureSetting.
inline constexpr uint32_t kFeatureApply = 0;
inline constexpr uint32_t kFeatureLeave = 1;

struct DriverFeatureEntry {
  uint32_t version;
  uint32_t entry_size;
  uint32_t feature;
  uint32_t group;
  uint32_t minimum;
  uint32_t maximum;
  uint32_t default_value;
  uint32_t current_value;
  uint32_t flags;
  uint32_t operation;
  char name[16];
  uint8_t reserved[32];
};
static_assert(sizeof(DriverFeatureEntry) == 88);

// As constructed it has room for every feature, so one call is enough.
struct DriverFeatureList {
  static constexpr uint32_t kRoom = 32;

  uint32_t count = kRoom;  // in: the room; out: the entries written, or needed
  std::array<DriverFeatureEntry, kRoom> entries{};
};

struct FeatureSetting {
  uint32_t feature = 0;
  uint32_t value = 0;
  uint32_t operation = kFeatureApply;
};
using FeatureSetList = std::span<const FeatureSetting>;

// All features with their current values.
int ZDGetHbaSupportedFeatureList(zdm::Handle handle, DriverFeatureList& list);
int ZDGetHbaFeature(zdm::Handle handle, uint32_t feature, DriverFeatureEntry& entry);
// Rewrites the options line. Only the value 1 selects a feature.
int ZDSetHbaFeature(zdm::Handle handle, uint32_t feature, uint32_t value, uint32_t operation);
// The same for several. A key of the line that no setting selects is written back as 0.
int ZDSetHbaFeatureList(zdm::Handle handle, FeatureSetList settings);

}  // namespace kavu
