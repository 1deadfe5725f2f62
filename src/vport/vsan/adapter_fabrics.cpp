#include "vport/vsan/adapter_fabrics.h"

#include "frame/log.h"
#include "frame/os.h"
#include "inventory/device_list.h"
#include "inventory/virtual_ports.h"
#include "vport/vport_status.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// Runs `call(handle)` for the port with this instance, under the lock.
template <typename Call>
int WithPort(uint32_t instance, Call call) {
  const CriticalSection lock;
  const DeviceRecord* port = FindDeviceInDeviceListByDeviceNumber(instance);
  return port ? call(port->handle) : kVportRequestFailed;
}

int ChangeBinding(const char* verb, decltype(ZDVsanBind) change, uint32_t instance,
                  uint32_t vsan_id, uint32_t vport_id) {
  const int status =
      WithPort(instance, [&](zdm::Handle handle) { return change(handle, vsan_id, vport_id); });
  if (status != zdm::kOk) {
    CoreLogMessage(kLogError, "Failed to %s Vport %d to VSAN %d, error 0x%x (%s)", verb, vport_id,
                   vsan_id, status, ZDGetErrorString(status));
  }
  return status;
}

RemoteHBAVirtualPortInfo CopyZdmToRpcVPortInfo(uint32_t instance,
                                               const zdm::VirtualPortInfo& info) {
  return {.instance = instance,
          .vport_id = info.vport_id,
          .wwnn = info.node_name,
          .wwpn = info.port_name,
          .free_count = info.free_count,
          .used_count = info.used_count};
}

RemoteVirtualSANInfo WithoutPorts(uint32_t instance, const zdm::VirtualSanInfo& info) {
  return {.instance = instance,
          .vsan_id = info.vsan_id,
          .vport_count = info.vport_count,
          .available_count = info.free_count,
          .used_count = info.used_count};
}

// False when the driver names a port that it does not list; those before it are kept.
bool CopyZdmToRpcVSANInfo(uint32_t instance, RemoteVirtualSANInfo& vsan,
                          const zdm::VirtualSanInfo& info) {
  vsan = WithoutPorts(instance, info);
  for (const uint32_t id : Filled(info.vport_ids, info.vport_count)) {
    const auto vport = FindVPortByVPortID(instance, id);
    if (!vport) {
      CoreLogMessage(kLogError,
                     "CopyZdmToRpcVSANInfo: Error finding matching VPORT_INFO for VPort ID "
                     "(pZdm->vp_id[iter]): %u",
                     id);
      return false;
    }
    vsan.vports.push_back(CopyZdmToRpcVPortInfo(instance, *vport));
  }
  return true;
}

std::vector<RemoteVirtualSANInfo> GatherVsans(uint32_t instance, zdm::Handle handle) {
  std::vector<RemoteVirtualSANInfo> vsans;
  for (uint32_t index = 0; index < zdm::kMaxVirtualSans; ++index) {
    zdm::VirtualSanInfo info{};
    if (const zdm::Status status = ZDVsanGetinfo(handle, index, &info); status != zdm::kOk) {
      CoreLogMessage(kLogError, "%s error (%u) from ZDVsanGetinfo call, VSAN ID: %d",
                     status == zdm::kFatal ? "Fatal" : "Unknown", status, index);
    } else if (!CopyZdmToRpcVSANInfo(instance, vsans.emplace_back(), info)) {
      CoreLogMessage(kLogError, "Error copying from Zdm to Rpc for VSAN: %d", info.vsan_id);
    }
  }
  if (vsans.empty()) CoreTrace("No VSAN found on HBA %d!\n", instance);
  return vsans;
}

RemoteVirtualSANInfo GatherUnboundPorts(uint32_t instance, zdm::Handle handle) {
  CoreTrace("Copying VPort Info for fake VSAN (999)...");
  RemoteVirtualSANInfo vsan{.instance = instance, .vsan_id = kFictitiousVsanId};
  for (uint32_t index = 0; index < zdm::kMaxVirtualPorts; ++index) {
    zdm::VirtualPortInfo info{};
    const zdm::Status status = ZDVportGetinfo(handle, index, &info);
    if (status == zdm::kFatal) {
      CoreLogMessage(kLogError, "Fatal error (%u) from ZDVportGetinfo call (fake), VPort ID: %d",
                     status, index);
    } else if (status != zdm::kOk) {
      CoreLogMessage(kLogError, "Unknown error (%u) from ZDVportGetinfo call, VPort ID: %d", status,
                     index);
    } else if (info.vsan_id == 0) {
      vsan.vports.push_back(CopyZdmToRpcVPortInfo(instance, info));
    }
  }
  return vsan;
}

}  // namespace

std::optional<zdm::VirtualSanInfo> FindVSANByVSANID(uint32_t instance, uint32_t vsan_id) {
  const DeviceRecord* port = FindDeviceInDeviceListByDeviceNumber(instance);
  for (uint32_t index = 0; port && index < zdm::kMaxVirtualSans; ++index) {
    zdm::VirtualSanInfo info{};
    if (ZDVsanGetinfo(port->handle, index, &info) == zdm::kOk && info.vsan_id == vsan_id) {
      return info;
    }
  }
  CoreLogMessage(kLogWarning,
                 "FindVSANByVSANID: Could not find a matching VSAN from ZDVSANGetInfo call!");
  return std::nullopt;
}

int CreateVirtualSAN(uint32_t instance, RemoteVirtualSANInfo& created) {
  return WithPort(instance, [&](zdm::Handle handle) {
    uint32_t id = 0;
    if (const zdm::Status status = ZDVsanCreate(handle, &id); status != zdm::kOk) return status;
    const auto info = FindVSANByVSANID(instance, id);
    if (!info) return kVportRequestFailed;
    created = WithoutPorts(instance, *info);
    CoreTrace("Available VSANs: %d, Used VSANs: %d\n", info->free_count, info->used_count);
    return 0;
  });
}

int DeleteVirtualSAN(uint32_t instance, uint32_t vsan_id) {
  const int status = WithPort(instance, [&](zdm::Handle handle) {
    for (uint32_t id = 1; id < zdm::kMaxVirtualPorts; ++id) ZDVsanUnbind(handle, vsan_id, id);
    return ZDVsanDelete(handle, vsan_id);
  });
  if (status != zdm::kOk) {
    CoreLogMessage(kLogError, "Failed to delete VSAN id %d, error 0x%x (%s)", vsan_id, status,
                   ZDGetErrorString(status));
  }
  return status;
}

int BindHBAVportToVSAN(uint32_t instance, uint32_t vsan_id, uint32_t vport_id) {
  return ChangeBinding("bind", ZDVsanBind, instance, vsan_id, vport_id);
}

int UnbindHBAVportFromVSAN(uint32_t instance, uint32_t vsan_id, uint32_t vport_id) {
  return ChangeBinding("unbind", ZDVsanUnbind, instance, vsan_id, vport_id);
}

std::vector<RemoteVirtualSANInfo> GetVirtualSANInfo(uint32_t instance) {
  std::vector<RemoteVirtualSANInfo> vsans;
  WithPort(instance, [&](zdm::Handle handle) {
    vsans = GatherVsans(instance, handle);
    vsans.push_back(GatherUnboundPorts(instance, handle));
    return 0;
  });
  return vsans;
}

}  // namespace kavu
