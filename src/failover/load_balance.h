// The load-balance type of each target: live in the driver, or as items of the option text.
#pragma once

#include <string>
#include <string_view>

#include "failover/failover_api.h"

namespace kavu {

// Setting this type deletes a target's stored item.
inline constexpr uint32_t kFoLbTypeNone = 0;

struct FoLbPolicyEntry {
  Wwn target_name;
  uint32_t type;
  uint8_t reserved[12];
};
static_assert(sizeof(FoLbPolicyEntry) == 24);

template <size_t kRoom>
struct FoLbPolicies {
  uint16_t instance;  // filled in for the driver
  uint16_t entry_count;
  uint8_t reserved[28];
  std::array<FoLbPolicyEntry, kRoom> entries;
};

// What callers and the driver exchange.
using FoLbPolicyList = FoLbPolicies<kFoMaxTargets>;
static_assert(sizeof(FoLbPolicyList) == 6176);
// All the items of a text.
using FoAllLbPolicies = FoLbPolicies<kFoMaxAdapters * kFoMaxTargets>;
static_assert(sizeof(FoAllLbPolicies) == 196'640);

// A persistent read that reached the end of the text returns kFoNotFound, with or without items.
int IZDFoGetLBPolicy(zdm::Handle handle, FoLbPolicyList& list, FoSource source);
// Sets the types of the listed targets and leaves the others alone.
int IZDFoSetLBPolicy(zdm::Handle handle, const FoLbPolicyList& list, FoSource source);

// Collects the items of a text that is about to be rebuilt; kFoNotFound when all were read.
int cvfoapi_get_all_lbtype(FoAllLbPolicies& all, std::string_view text);
// Puts them into the rebuilt text.
int cvfoapi_set_all_lbtype(const FoAllLbPolicies& all, std::string& text);

}  // namespace kavu
