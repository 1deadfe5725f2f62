// The virtual fabrics as the user sees them.
#pragma once

#include <cstdint>
#include <list>

#include "kavu/virtual_fabric.h"

namespace kavu {

inline constexpr int32_t kFreeVportSlot = -1;

// In the order of their creation. Emptied with the device list.
std::list<UserVSANOption>& GetUserVSANList();
// Appends a fabric without ports, unless the id is there. Says whether it did.
bool AddUserVSAN(int32_t vsan_id, int32_t qos);
// Sets up the seven fabrics that a host starts with.
void CreateUservSANs();

}  // namespace kavu
