// adapters.properties, which says by subsystem ids which boards are supported. It is plain text,
// or that text encrypted with Blowfish.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavu {

// A line of the file.
struct SubSystemIdEntry {
  std::string ssdid;  // "0x02E3"
  std::string ssvid;
  std::string chip;
  std::string description;
  std::string supported;
  std::string sixth = "FALSE";  // these two are not consulted
  std::string seventh = "FALSE";

  bool is_supported() const { return supported.find("TRUE") != std::string::npos; }
};
using SubSystemList = std::vector<SubSystemIdEntry>;

// The installation's list, in whichever form it is; empty when there is none.
SubSystemList LoadSupportedAdapters();
// Nothing when the file cannot be read, or does not begin with a row once decrypted; no row when
// its cipher blocks are cut.
std::optional<SubSystemList> BuildSubSystemListFromEncryptedFile(const std::string& path,
                                                                 std::string_view key);
// Nothing when the file cannot be read.
std::optional<SubSystemList> BuildSubSystemListFromFile(const std::string& path);

// The first row with these ids, or null.
const SubSystemIdEntry* FindSubSystemInSubSystemList(const SubSystemList& list, uint16_t ssdid,
                                                     uint16_t ssvid);
// Traces the rows.
void PrintSubSystemIDList(const SubSystemList& list);
// 0 when the path can be read and is no directory, else -1.
int CoreCheckConfigFile(const std::string& path);

}  // namespace kavu
