#include "vport/vsan/user_fabrics.h"

#include "frame/console.h"
#include "inventory/adapter_list.h"
#include "inventory/record_list.h"
#include "vport/vport_status.h"
#include "xml/writer.h"

namespace kavu {
namespace {

UserVSANOption* FindFabric(int vsan_id) {
  return FindFirst(GetUserVSANList(),
                   [&](const UserVSANOption& fabric) { return fabric.vsan_id == vsan_id; });
}

int32_t* FindSlot(UserVSANOption& fabric, int32_t holding) {
  return FindFirst(fabric.vport_ids, [&](int32_t slot) { return slot == holding; });
}

int Bind(UserVSANOption& fabric, std::span<const int32_t> vport_ids) {
  int result = kVportNotBound;
  for (const int32_t id : vport_ids) {
    if (id == kFreeVportSlot) continue;
    if (FindSlot(fabric, id)) return kVportAlreadyBound;
    if (int32_t* slot = FindSlot(fabric, kFreeVportSlot)) {
      *slot = id;
      result = 0;
    }
  }
  return result;
}

// Only the first port of the request counts.
int Unbind(UserVSANOption& fabric, std::span<const int32_t> vport_ids) {
  const int32_t* id = FindFirst(vport_ids, [](int32_t one) { return one != kFreeVportSlot; });
  int32_t* slot = id ? FindSlot(fabric, *id) : nullptr;
  if (!slot) return kVportNotUnbound;
  *slot = kFreeVportSlot;
  return 0;
}

}  // namespace

int AddUserVSANParameters(int vsan_id, int qos, std::span<const int32_t> vport_ids,
                          FabricCommand operation) {
  if (!IsFabricId(vsan_id) || !IsFabricPriority(qos)) return kVportRequestFailed;
  if (AddUserVSAN(vsan_id, qos)) return 0;
  UserVSANOption& fabric = *FindFabric(vsan_id);
  if (operation == FabricCommand::kBind) return Bind(fabric, vport_ids);
  if (operation == FabricCommand::kUnbind) return Unbind(fabric, vport_ids);
  if (operation == FabricCommand::kSetQoS) fabric.qos = qos;
  return 0;
}

int GetTotalvSANCount() { return static_cast<int>(GetUserVSANList().size()); }

bool DoesVSANExist(int vsan_id) { return FindFabric(vsan_id) != nullptr; }

int UpdatevPortBoundvSANId(const AdapterEntry& vport, int vsan_id) {
  AdapterEntry* listed = FindAdapterInAdapterList(vport);
  if (!listed) return kVportRequestFailed;
  listed->BoundFabric = static_cast<int16_t>(vsan_id);
  return 0;
}

void DisplayUservSANInfo(int vsan_id) {
  bool any = false;
  if (const UserVSANOption* fabric = FindFabric(vsan_id)) {
    for (const int32_t id : fabric->vport_ids) {
      if (id == kFreeVportSlot) continue;
      vumoPrint("Bound to vPort %d", id);
      any = true;
    }
  }
  if (!any) vumoPrint("No Bound vPorts");
}

int PrintVSANInfo(const UserVSANOption& fabric) {
  vumoPrint("VF (%d), QoS %d", fabric.vsan_id, fabric.qos);
  DisplayUservSANInfo(fabric.vsan_id);
  return 0;
}

int ListAllvSANs() {
  for (const UserVSANOption& fabric : GetUserVSANList()) PrintVSANInfo(fabric);
  return 0;
}

void XML_EmitVirtualFabricHeaderFooter(int vsan_id, bool open, bool close) {
  if (open) xml::Line("\t<VirtualFabric>");
  xml::Line("\t<VF Id=\"%d\"/>", vsan_id);
  if (close) xml::Line("\t</VirtualFabric>");
}

}  // namespace kavu
