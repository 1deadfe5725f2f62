// Two ports that see three disks, and the store that their commands leave behind.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "frame/format.h"
#include "support/box.h"
#include "support/run.h"

namespace kavu::test {

// Disk n has the node name 50000000000000nn, the port name 51000000000000nn, the port id 0200nn and
// the LUNs 0, 1 and 300. `more` holds further members of the description.
inline void UseDisks(const std::string& more = "", const std::string& second_port = "") {
  std::string disks;
  for (const int disk : {1, 2, 3}) {
    disks += Format(R"(%s{"wwnn": "50000000000000%02x", "wwpn": "51000000000000%02x",
                         "port_id": "0200%02x", "vendor": "ACME", "product": "Slab",
                         "luns": [{"id": 0}, {"id": 1}, {"id": 300}]})",
                    disks.empty() ? "" : ",", disk, disk, disk);
  }
  UseMachine(Format(R"({%s "targets": [%s], "cards": [{"device": "0x2281", "ports": [
                         {"wwpn": "2100000000000001"}, {%s "wwpn": "2100000000000002"}]}]})",
                    more.c_str(), disks.c_str(), second_port.c_str()));
}
inline constexpr char kFailoverDriver[] = R"("driver": {"version": "8.02.23-fo"},)";

// A disk as the command line names it.
inline std::string Node(int disk) { return Format(" 50000000000000%02x", disk); }
inline std::string Names(int disk) { return Node(disk) + Format(" 51000000000000%02x", disk); }
inline std::string Binding(int disk, int id) {
  return Names(disk) + Format(" 0200%02x %d", disk, id);
}

inline std::string Store() { return ReadText("/etc/mxa2xxx.conf"); }
inline std::string OptionsFile() { return ReadText("/etc/modprobe.conf"); }

// Runs a command that has to succeed.
inline Outcome Do(const std::string& line) {
  const Outcome run = RunHost(line);
  EXPECT_EQ(run.result, 0) << line << run;
  return run;
}

// The id of each disk in the table of -p, or "-": "4 - 0".
inline std::string BoundIds(int port = 0) {
  std::string ids;
  for (const std::string& line : Lines(Do(Format("-p %d view", port)).out)) {
    if (line.starts_with(" Yes")) ids += line.substr(line.rfind(' '));
    if (line.starts_with("  No")) ids += " -";
  }
  return ids.empty() ? ids : ids.substr(1);
}

// Y or N for each row of the table of -m.
inline std::string EnabledLuns() {
  std::string states;
  for (const std::string& line : Lines(Do("-m 0 view").out)) {
    if (line.starts_with("   Yes")) states += 'Y';
    if (line.starts_with("    No")) states += 'N';
  }
  return states;
}

struct Refused {
  std::string line;
  int result;
  std::string text;
};
// Each line ends as given, and writes nothing.
inline void ExpectRefusals(const std::vector<Refused>& cases) {
  Do("-g");  // makes the driver's files
  const std::string before = Store() + OptionsFile();
  for (const auto& [line, result, text] : cases) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, result) << line;
    EXPECT_TRUE(run.Says(text)) << line << run;
    EXPECT_EQ(Store() + OptionsFile(), before) << line;
  }
}

}  // namespace kavu::test
