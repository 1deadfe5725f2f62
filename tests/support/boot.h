// A machine to boot from, and what its ports have stored about that.
#pragma once

#include <cstdint>
#include <string>

#include "frame/wwn.h"
#include "nvram/parameters.h"
#include "support/box.h"
#include "support/device.h"

namespace kavu::test {

// The node name and the port name of each target, as a command line has them.
inline const std::string kDiskName = "50:00:00:00:00:00:00:d2";
inline const std::string kDisk = "50:00:00:00:00:00:00:d1 " + kDiskName;
inline const std::string kNvmeName = "50:00:00:00:00:00:00:e2";
inline const std::string kNvme = "50:00:00:00:00:00:00:e1 " + kNvmeName;
inline const std::string kNoName = "00:00:00:00:00:00:00:00";

// A 0x2081 card in place of the first card of lab.
inline constexpr char kLumaspan[] = R"({"base": "lab", "cards": {"0": {"device": "0x2081"}}})";
// A boot drive for port 0 on lab: a disk, or NVMe storage.
inline const std::string kFcpDrive = "-e 0 50060160b0000001 50060168b0000001 5 prim";
inline const std::string kNvmeDrive = "-e 0 " + kNvme + " 1 1 drive0 --nvme";

// Instances 0 and 1 are a Zolt card, 2 and 3 a Fenno card, 4 is a 0x2532 and 5 a 0x2312. They see
// a disk with the LUNs 0 and 5, and NVMe storage with the namespaces 1 and 10.
inline void UseBootMachine() {
  UseMachine(R"({
    "targets": [
      {"wwnn": "50000000000000d1", "wwpn": "50000000000000d2", "luns": [{"id": 0}, {"id": 5}]},
      {"wwnn": "50000000000000e1", "wwpn": "50000000000000e2", "protocol": "nvme",
       "nqn": "nqn.storage", "controller_id": 26, "luns": [{"id": 1}, {"id": 10}]}],
    "nvme_host": {"nqn": "nqn.host", "id": "000102030405060708090a0b0c0d0e0f"},
    "cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2261", "ports": 2},
              {"device": "0x2532"}, {"device": "0x2312"}]})");
}

// "<port name>/<LUN>" of an FCP boot slot.
inline std::string StoredBootSlot(uint32_t instance, size_t slot) {
  uint32_t variable = kBootSlotVariables[slot];
  Wwn name{};
  for (uint8_t& byte : name) byte = StoredVariable(instance, variable++);
  return ColonHex(name) + "/" + std::to_string(StoredVariable(instance, variable));
}

}  // namespace kavu::test
