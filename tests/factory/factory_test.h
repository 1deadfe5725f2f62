// What the tests of manufacturing mode share.
#pragma once

#include <gmock/gmock.h>

#include "flash/flash_test.h"
#include "frame/checksum.h"
#include "frame/format.h"
#include "tables/table_files.h"
#include "zdm/regions.h"

namespace kavu::test {

using namespace zdm::region;
using testing::ElementsAre;
using testing::IsEmpty;

// One port of each chip type; the instances are named below.
inline constexpr char kEveryFamily[] = R"({"cards": [
    {"device": "0x8021"}, {"device": "0x8031"}, {"device": "0x2031"}, {"device": "0x8044"},
    {"device": "0x2532"}, {"device": "0x2261"}, {"device": "0x2281"}]})";
enum Instance : uint32_t { kR7N, kKesraCna, kKesraFc, kPavon, kL8, kFenno, kZolt };

inline constexpr char kNoReset[] = R"({"flash": {"write_status": "0x20000100"}})";

// Runs "-vfaboem <words>" on an empty call log.
inline Outcome Factory(const std::string& words) {
  ForgetDeviceCalls();
  return RunHost("-vfaboem " + words);
}

// The instances through which flash was written, in order.
inline std::vector<uint32_t> WritingPorts() {
  std::vector<uint32_t> ports;
  for (const std::string& call : DeviceCalls("ZDUpdateOptionRom")) {
    const uint32_t port = std::stoul(call.substr(call.find("port=") + 5));
    if (ports.empty() || ports.back() != port) ports.push_back(port);
  }
  return ports;
}

inline std::string WordLine(const std::string& label, uint32_t value) {
  return Format("%s [0-FFFFFFFFh] = %X\n", label.c_str(), value);
}

// The shortest table file: a signature and a checksum.
inline std::string TableFile(uint32_t signature, const std::string& label = "Signature") {
  return WordLine(label, signature) + WordLine("Checksum", 0);
}

// A feature config file: its signature, `fields` of whole words, and words up to the checksum that
// seals the area's first 256 bytes at byte 252.
inline std::string FeatureFile(const std::string& fields = "", size_t field_words = 0) {
  std::string file = WordLine("FCFG Signature", 0x47434647) + fields;
  for (size_t at = 4 + 4 * field_words; at < 252; at += 4) file += WordLine("Word", 0);
  return file + WordLine("Checksum", 0);
}

// The simulator's boards leave the factory with the version 0x01020300.
inline std::string PepFile(uint32_t version, uint32_t signature = 0x5F4C545F) {
  return WordLine("Signature", signature) + WordLine("Version", version) + WordLine("Checksum", 0) +
         WordLine("Length", 0x80);
}
inline constexpr uint32_t kZoltPepSignature = 0x5A4F4C49;

// The E-Port or DCBX parameters of all four ports, from a template for any board.
inline std::string EPortFile(const std::string& name = "kesracfg1.dat") {
  return Repeated(Edited(Template(name), "Subsystem Device ID", "0"), 4);
}

}  // namespace kavu::test
