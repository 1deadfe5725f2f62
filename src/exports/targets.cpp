// Exports: the reports on targets, LUNs and the fabric, and the target beacon.
#include "exports/forward.h"
#include "info/targets/lun_report.h"
#include "info/targets/slow_devices.h"
#include "info/targets/target_beacon.h"
#include "info/targets/target_report.h"
#include "info/targets/udev_requests.h"
#include "info/topology/topology.h"
#include "inventory/beacon_targets.h"

using namespace kavu;

namespace {

TargetDetail DetailFromHost(uint32_t full) {
  return full != 0 ? TargetDetail::kFull : TargetDetail::kLinkSpeed;
}

}  // namespace

int KAVU_DisplayAllHBATargetInfo(uint32_t full) {
  return DisplayAllHBATargetInfo(DetailFromHost(full));
}

int KAVU_DisplayHBATargetInfoByDevNum(uint32_t instance, uint32_t full) {
  return DisplayHBATargetInfoByDevNum(instance, DetailFromHost(full));
}

int KAVU_DisplayHBATargetInfoByDevWWPN(const uint8_t* wwpn, uint32_t full) {
  return DisplayHBATargetInfoByDevWWPN(WwnFromHost(wwpn), DetailFromHost(full));
}

int KAVU_DisplaySingleTargetInformationByDevNumAndTargetPortID(uint32_t instance,
                                                               const uint8_t* target_port_id) {
  return DisplaySingleTargetInformationByDevNumAndTargetPortID(instance,
                                                               PortIdFromHost(target_port_id));
}

int KAVU_DisplaySingleTargetInformationByDevNumAndTargetWWPN(uint32_t instance,
                                                             const uint8_t* target_wwpn) {
  return DisplaySingleTargetInformationByDevNumAndTargetWWPN(instance, WwnFromHost(target_wwpn));
}

int KAVU_DisplaySingleTargetInformationByDevWWPNAndTargetPortID(const uint8_t* wwpn,
                                                                const uint8_t* target_port_id) {
  return DisplaySingleTargetInformationByDevWWPNAndTargetPortID(WwnFromHost(wwpn),
                                                                PortIdFromHost(target_port_id));
}

int KAVU_DisplaySingleTargetInformationByDevWWPNAndTargetWWPN(const uint8_t* wwpn,
                                                              const uint8_t* target_wwpn) {
  return DisplaySingleTargetInformationByDevWWPNAndTargetWWPN(WwnFromHost(wwpn),
                                                              WwnFromHost(target_wwpn));
}

int KAVU_DisplaySingleHBAAllLunsByDevNum(uint32_t instance) {
  return DisplaySingleHBAAllLunsByDevNum(instance);
}

int KAVU_DisplaySingleHBAAllLunsByWWPN(const uint8_t* wwpn) {
  return DisplaySingleHBAAllLunsByWWPN(WwnFromHost(wwpn));
}

int KAVU_DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID(uint32_t instance,
                                                                    const uint8_t* target_port_id) {
  return DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID(instance,
                                                                    PortIdFromHost(target_port_id));
}

int KAVU_DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN(uint32_t instance,
                                                                  const uint8_t* target_wwpn) {
  return DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN(instance,
                                                                  WwnFromHost(target_wwpn));
}

int KAVU_DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID(const uint8_t* wwpn,
                                                                  const uint8_t* target_port_id) {
  return DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID(WwnFromHost(wwpn),
                                                                  PortIdFromHost(target_port_id));
}

int KAVU_DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN(const uint8_t* wwpn,
                                                                const uint8_t* target_wwpn) {
  return DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN(WwnFromHost(wwpn),
                                                                WwnFromHost(target_wwpn));
}

int KAVU_DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(
    uint32_t instance, const uint8_t* target_port_id, int16_t lun) {
  return DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(
      instance, PortIdFromHost(target_port_id), static_cast<uint16_t>(lun));
}

int KAVU_DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(uint32_t instance,
                                                                     const uint8_t* target_wwpn,
                                                                     int16_t lun) {
  return DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(
      instance, WwnFromHost(target_wwpn), static_cast<uint16_t>(lun));
}

int KAVU_DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(
    const uint8_t* wwpn, const uint8_t* target_port_id, int16_t lun) {
  return DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(
      WwnFromHost(wwpn), PortIdFromHost(target_port_id), static_cast<uint16_t>(lun));
}

int KAVU_DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN(const uint8_t* wwpn,
                                                                      const uint8_t* target_wwpn,
                                                                      int16_t lun) {
  return DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN(
      WwnFromHost(wwpn), WwnFromHost(target_wwpn), static_cast<uint16_t>(lun));
}

int KAVU_ListAdapterSanCongMgmtSlowDevices(const AdapterEntry* entry, uint8_t list) {
  return ForPortOr(ReportNoAdapters, entry, ListAdapterSanCongMgmtSlowDevices, list == 1);
}

void KAVU_FreeUdevTargetLunItemList() { FreeUdevTargetLunItemList(); }

int KAVU_ShowHostTopology(const AdapterEntry*) { return ShowHostTopology(); }

int KAVU_UpdateTargetBeaconControlFlag(const AdapterEntry* entry) {
  return ForPort(entry, UpdateTargetBeaconControlFlag);
}

int KAVU_CreateThreadForTargetBeacon(const AdapterEntry* entry) {
  return ForPort(entry, StartQueryTargetBeacon);
}

void KAVU_FreeBeaconTargetList() { FreeBeaconTargetList(); }
