/*
 * Keeps the user's fabrics in one list, linked through `next` as well, which CreateUservSANs fills
 * and the release hook empties.
 */
#include "inventory/user_vsans.h"

#include "command/hooks.h"
#include "frame/log.h"
#include "inventory/record_list.h"

namespace kavu {
namespace {

constexpr int32_t kInitialFabrics = 7;

std::list<UserVSANOption> g_UserVSANOption;
const Hook release_fabrics(HookEvent::kDeviceListRelease, [] { g_UserVSANOption.clear(); });

}  // namespace

std::list<UserVSANOption>& GetUserVSANList() { return g_UserVSANOption; }

bool AddUserVSAN(int32_t vsan_id, int32_t qos) {
  if (AnyOf(g_UserVSANOption, [&](const auto& fabric) { return fabric.vsan_id == vsan_id; })) {
    return false;
  }
  // Taken before the append, while the back is still the predecessor. List elements never move, so
  // the links stay valid.
  UserVSANOption* const last = g_UserVSANOption.empty() ? nullptr : &g_UserVSANOption.back();
  UserVSANOption& fabric = g_UserVSANOption.emplace_back(UserVSANOption{vsan_id, qos, {}, nullptr});
  for (int32_t& slot : fabric.vport_ids) slot = kFreeVportSlot;
  if (last) last->next = &fabric;
  return true;
}

void CreateUservSANs() {
  // Halving gives ids 0 to 6 the qos values 0, 0, 1, 1, 2, 2, 3.
  for (int32_t id = 0; id < kInitialFabrics; ++id) AddUserVSAN(id, id / 2);
  Trace("Total vSANs created: %d", static_cast<int>(g_UserVSANOption.size()));
}

}  // namespace kavu
