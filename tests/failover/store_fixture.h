// An open machine of two ports and two disks, and the files of its driver.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "failover/failover_api.h"
#include "support/box.h"
#include "support/run.h"

namespace kavu::test {

inline constexpr char kConfFile[] = "/etc/mxa2xxx.conf";
inline constexpr char kBackupFile[] = "/etc/mxa2xxx.conf.bak";
inline constexpr char kModprobeFile[] = "/etc/modprobe.conf";
inline constexpr char kModulesFile[] = "/etc/modules.conf";

// Settings of a driver that has only the old store.
inline constexpr char kOldDriver[] =
    R"("version": "06050000", "options_file": "/etc/modules.conf")";

// Target n has the node name 50000000000000nn and the port name 51000000000000nn.
inline Wwn NodeName(uint8_t target) { return {0x50, 0, 0, 0, 0, 0, 0, target}; }
inline Wwn PortName(uint8_t target) { return {0x51, 0, 0, 0, 0, 0, 0, target}; }
inline Wwn AdapterName(uint8_t port) { return {0x21, 0, 0, 0, 0, 0, 0, port}; }

// The items of adapter number `number`, which is port `port`.
std::string AdapterItem(int number, int port);
// The items of a target whose id is its number; `between` holds keys and values, as "pid=010200".
std::string TargetItems(int number, int target, const std::vector<std::string>& between = {},
                        int device_index = 0);
// A mask that ends with these digits.
inline std::string Mask(const std::string& last) {
  return std::string(64 - last.size(), '0') + last;
}

FoPortSummaryList Targets(const std::vector<uint8_t>& targets);
// Every LUN is enabled and preferred.
FoLunDataListPtr Luns(const std::vector<uint8_t>& targets);

// An entry of a configuration table, and a whole table.
std::string TableEntry(const std::string& name, int next, const std::string& value);
std::string ConfigTable(const std::string& text, int room = 4000,
                        const std::string& name = "mxa2xxx_conf");
std::string ModulePath(const std::string& below_scsi = "mxa2xxx/mxa2xxx_conf.ko");

class StoreTest : public testing::Test {
 protected:
  // `failover` holds the members of the description's key of that name.
  void Open(const std::string& failover = "", const std::string& second_port = "");
  // Puts a text into the module and into its copy in /etc.
  static void Store(const std::string& text, int room = 4000);
  // The content of every file that a save may touch.
  static std::map<std::string, std::string> Files();

  int Save(uint8_t port, const FoPortSummaryList& list, FoSource to = FoSource::kPersistent);
  int Save(uint8_t port, const FoLunDataList& list, FoSource to = FoSource::kPersistent);
  FoPortSummaryList ReadTargets(uint8_t port, FoSource from = FoSource::kPersistent);
  FoLunDataListPtr ReadLuns(uint8_t port, FoSource from = FoSource::kPersistent);

  zdm::Handle handles_[2] = {};
};

}  // namespace kavu::test
