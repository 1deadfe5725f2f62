// Choosing the LUNs of bound targets that the driver presents after its next load.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

// A request to enable or disable one LUN.
struct LunItem {
  Wwn node_name{};
  Wwn port_name{};
  uint16_t lun = 0;
  bool enable = false;
};
extern std::vector<LunItem> g_headlunitemlist;

// Appends the request, or replaces an earlier one for that LUN unless told to `keep` it.
void AddLunItemToList(const LunItem& item, bool keep = false);
void FreeLunItemList();

// Saves the requests, and prints nothing. Nothing is written when one of them names a target that
// is not bound (116) or a LUN that it lacks (118), or one that lists read in part may lack (9).
int updateLunPersistentList(const DeviceRecord& port);
// The same, with its message. The requests are dropped.
int saveLunDataSpecificTargetSpecificLun(const DeviceRecord* port);

// What to do to every LUN of a target. Any other value changes none.
inline constexpr uint8_t kDisableLuns = 0;
inline constexpr uint8_t kEnableLuns = 1;
// For one target or for all bound targets; they save and report.
int saveLunDataSpecificTarget(const DeviceRecord* port, const Wwn& wwnn, const Wwn& wwpn,
                              uint8_t change);
int saveLunDataAll(const DeviceRecord* port, uint8_t change);

}  // namespace kavu
