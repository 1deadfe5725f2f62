// Finding and describing the targets of a port and their LUNs. A lookup gives the first match in
// discovery order, or null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "inventory/records.h"

namespace kavu {

// Appends the record. Null when the port has a target with the same names and port id.
TargetRecord* AddTargetToTargetList(const DeviceRecord& port, TargetRecord target);
// Appends the record. Null when the target has a LUN with that number.
LunRecord* AddLunToLunList(TargetRecord& target, LunRecord lun);
LunRecord* FindLunInLunList(TargetRecord& target, uint16_t lun_id);

// By node name, port name and port id.
TargetRecord* FindTargetInTargetList(const DeviceRecord& port, const TargetRecord& like);
inline TargetRecord* FindTargetInSpecificHBA(const DeviceRecord& port, const TargetRecord& like) {
  return FindTargetInTargetList(port, like);
}
TargetRecord* FindTargetByWWNNInTargetList(const DeviceRecord& port, const Wwn& wwnn);
inline TargetRecord* FindTargetInTargetListByWWNN(const DeviceRecord& port, const Wwn& wwnn) {
  return FindTargetByWWNNInTargetList(port, wwnn);
}
TargetRecord* FindTargetInTargetListByPortID(const DeviceRecord& port, const PortId& port_id);
TargetRecord* FindTargetByWWNNAndWWPNInTargetList(const DeviceRecord& port, const Wwn& wwnn,
                                                  const Wwn& wwpn);
TargetRecord* FindFCPTargetByWWNNAndWWPNInTargetList(const DeviceRecord& port, const Wwn& wwnn,
                                                     const Wwn& wwpn);
TargetRecord* FindNVMeTargetByWWNNAndWWPNInTargetList(const DeviceRecord& port, const Wwn& wwnn,
                                                      const Wwn& wwpn);
// The first target that begins with LUN 0, unless one without LUNs comes before it.
TargetRecord* FindFirstTargetFromDevice(const DeviceRecord& port);

// Asks the driver whether it binds targets by port name or by port id, and returns its status.
// Without an answer `by_port_name` is left as it was.
int isBindByPortName(const DeviceRecord& port, bool& by_port_name);
// The same, taking no answer as binding by port name.
bool BindsByPortName(const DeviceRecord& port);
// By both names or by port id, whichever the driver binds by.
TargetRecord* FindTargetByWWNNAndWWPNOrPortIdInTargetList(const DeviceRecord& port, const Wwn& wwnn,
                                                          const Wwn& wwpn, const PortId& port_id);
// The same for a loop, which asks the driver only once.
TargetRecord* FindBoundTarget(const DeviceRecord& port, bool by_port_name, const Wwn& wwnn,
                              const Wwn& wwpn, const PortId& port_id);

struct OwnProperty {
  int status;
  std::optional<zdm::TargetProperty> property;  // empty unless it carries the target's names
};
// What the driver lists at `index`.
OwnProperty ReadOwnProperty(const DeviceRecord& port, const TargetRecord& target, uint32_t index);
// Reads the target's property again and returns the driver's status. The record never takes
// another target's property: one that the driver no longer lists at its index stays as it is.
int RefreshTargetProperty(const DeviceRecord& port, TargetRecord& target);

// The result of a walk that refreshes each target before it compares it.
struct RefreshedTarget {
  TargetRecord* target = nullptr;
  int status = 0;  // of that target's refresh
};
RefreshedTarget FindRefreshedTarget(const DeviceRecord& port, const Wwn& wwpn);
RefreshedTarget FindRefreshedTarget(const DeviceRecord& port, const PortId& port_id);
TargetRecord* FindTargetInTargetListByWWPN(const DeviceRecord& port, const Wwn& wwpn);

// Over all ports of the core list. Without `wwnn` any node name matches.
TargetRecord* FindTargetInTargetListPrim(const Wwn* wwnn, const Wwn& wwpn);
// Over the commands' list; of several ports that see the target, the last one's record.
TargetRecord* FindTarget(const Wwn& wwnn, const Wwn& wwpn);
// The port whose record FindTarget gives, or null.
DeviceRecord* FindTargetPort(const Wwn& wwnn, const Wwn& wwpn);
// Over the commands' list, with the refresh.
TargetRecord* FindTargetInAllDeviceList(const Wwn& wwpn);
// The record of `port` in the commands' list, if it sees the target.
DeviceRecord* FindWhichHBAConnected(const DeviceRecord& port, const TargetRecord& like);

uint32_t GetDiscTargetCount(const DeviceRecord& port);
uint32_t GetTotalTargetCount();
uint16_t GetCurrentTargetID(const TargetRecord& target);
// Whether the target's NVMe information is present.
bool IsNvmeTarget(const TargetRecord& target);
// "FCP Disk ", "Tape " and so on, with the trailing blank that reports print.
std::string GetDeviceTypeStr(const TargetRecord& target);
// The name of a SCSI peripheral device type. Only the low byte counts.
const char* GetSCSIPeripheralType(uint32_t type);

// Makes every LUN's requested state its present one. Runs after each discovery.
void CoreInitializeTargets();

}  // namespace kavu
