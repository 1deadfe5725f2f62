// The user's virtual fabrics: their priorities and the virtual ports bound to them. They are kept
// in memory alone; the adapter is not told.
#pragma once

#include <cstdint>
#include <span>

#include "inventory/user_vsans.h"

namespace kavu {

constexpr bool IsFabricId(int id) { return id >= 0 && id <= 127; }
constexpr bool IsFabricPriority(int qos) { return qos >= 0 && qos <= 7; }

enum class FabricCommand { kCreate = 1, kSetQoS = 2, kBind = 4, kUnbind = 5 };

// A fabric that does not exist is created, whatever the command, and nothing else is done.
// 0; -1 for an id or priority out of range; 288 to 290 when binding or unbinding fails.
int AddUserVSANParameters(int vsan_id, int qos, std::span<const int32_t> vport_ids,
                          FabricCommand operation);

int GetTotalvSANCount();
bool DoesVSANExist(int vsan_id);

// The fabric of a virtual port's entry, -1 for none.
inline int GetvPortBindingState(const AdapterEntry& vport) { return vport.BoundFabric; }
// Records it in the listed entry with the same names; -1 when there is none.
int UpdatevPortBoundvSANId(const AdapterEntry& vport, int vsan_id);

// The ports bound to a fabric; those under the fabric's own line; that for every fabric.
void DisplayUservSANInfo(int vsan_id);
int PrintVSANInfo(const UserVSANOption& fabric);
int ListAllvSANs();

// The line with the fabric's id, and the tags around it.
void XML_EmitVirtualFabricHeaderFooter(int vsan_id, bool open, bool close);

}  // namespace kavu
