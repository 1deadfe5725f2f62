/*
 * Holds the queue of LUNs and names that a udev command works through, and drops it when a command
 * is reset or its arguments are refused.
 */
#include "info/targets/udev_requests.h"

#include "command/hooks.h"
#include "command/state.h"
#include "frame/text.h"

namespace kavu {
namespace {

std::vector<UdevTargetLunItem> g_udevtargetlunlist;

const Hook drop_at_reset(HookEvent::kCommandReset, FreeUdevTargetLunItemList);
const Hook drop_at_refusal(HookEvent::kParseError, FreeUdevTargetLunItemList);

bool IsNameCharacter(char c) { return IsAlphanumeric(c) || Contains("@_#%", {&c, 1}); }

}  // namespace

const std::vector<UdevTargetLunItem>& GetUdevTargetLunList() { return g_udevtargetlunlist; }

void CreateUDevTargetLunList(uint16_t target_id, uint16_t lun_id, std::string_view name) {
  // Cut before the comparison, so two names that differ only beyond the limit count as one
  // request.
  const std::string kept = Cut(name, kMaxUdevNameLength);
  for (const UdevTargetLunItem& item : g_udevtargetlunlist) {
    if (item.target_id == target_id && item.lun_id == lun_id && item.name == kept) return;
  }
  g_udevtargetlunlist.push_back({target_id, lun_id, kept});
}

void FreeUdevTargetLunItemList() { g_udevtargetlunlist.clear(); }

UdevNameFault ValidateUdevLUNNames(std::string_view name) {
  if (name.size() > kMaxUdevNameLength) return UdevNameFault::kTooLong;
  // A slash is no name character either, so this test must precede the last one for kAbsolute to
  // be returned.
  if (name.starts_with('/')) return UdevNameFault::kAbsolute;
  return AllOf(name, IsNameCharacter) ? UdevNameFault::kNone : UdevNameFault::kBadCharacter;
}

}  // namespace kavu
