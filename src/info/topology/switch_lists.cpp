/*
 * Keeps two lists that last for the life of the process: copies of switches, hubs and bridges, and
 * pairs of names. GetConnectedSwitch uses the second as a filter, printing the fabric elements of
 * a view whose name is not the second of a pair. Both lists grow until their Free function empties
 * them.
 */
#include "info/topology/switch_lists.h"

#include "frame/console.h"
#include "info/topology/element_report.h"
#include "info/topology/topology.h"
#include "inventory/record_list.h"

namespace kavu {
namespace {

Topology g_ptrIESwitchList;
std::vector<InterConnectLocalEntry> g_interConnectElementList;

}  // namespace

// The name alone decides what is a duplicate, so the first copy stays even if a later element of
// that name has other ports or addresses.
void AddSwitchElementToInterConnectSwitchList(const InterConnectElement& element) {
  if (!IsFabricElement(element)) return;
  if (FindElementInInterConnectElementList(element, g_ptrIESwitchList)) return;
  g_ptrIESwitchList.push_back(element);
  Trace("AddSwitchElementToInterConnectSwitchList: Added Type %d - %s", element.type,
        ColonHex(element.name).c_str());
}

size_t GetNumberOfConnectSwitch() { return g_ptrIESwitchList.size(); }

void FreeInterConnectElementSwitchList() {
  for (const InterConnectElement& element : g_ptrIESwitchList) {
    Trace("FreeInterConnectElementSwitchList: %s...", ColonHex(element.name).c_str());
  }
  g_ptrIESwitchList.clear();
}

// Equal pairs are not merged. An insertion may move the list's storage, after which a pointer from
// the Find function no longer holds.
void InsertInterConnectElementToLocalList(const Wwn& first_name, const Wwn& second_name,
                                          uint8_t flag) {
  g_interConnectElementList.push_back({first_name, second_name, flag});
  Trace("InsertInterConnectElementToList: %s ", ColonHex(second_name).c_str());
}

int DeleteEntryFromInterConnectElementLocalList(const Wwn& first_name, const Wwn& second_name) {
  const InterConnectLocalEntry* const entry =
      FindFirst(g_interConnectElementList, [&](const InterConnectLocalEntry& each) {
        return each.first_name == first_name && each.second_name == second_name;
      });
  if (entry == nullptr) return -1;
  Trace("DeleteEntryFromInterConnectElementLocalList: Found %s  (SN=%s - Domain=0x%x)\n",
        ColonHex(second_name).c_str(), entry->serial_number.c_str(), entry->domain);
  // The position is worked out before the erase, which invalidates `entry`: the third entry gives
  // 2. Later entries move down by one.
  const auto position = static_cast<int>(entry - g_interConnectElementList.data());
  g_interConnectElementList.erase(g_interConnectElementList.begin() + position);
  return position;
}

// The pointer leads into the list itself and holds only until the list is next changed.
const InterConnectLocalEntry* FindEntryFromInterConnectElementLocalList(const Wwn& name) {
  const InterConnectLocalEntry* const entry =
      FindFirst(g_interConnectElementList,
                [&](const InterConnectLocalEntry& each) { return each.second_name == name; });
  if (entry != nullptr) {
    Trace("FindEntryFromInterConnectElementLocalList: Found %s\n\t\tdevice: %s\n",
          ColonHex(entry->second_name).c_str(), ColonHex(name).c_str());
  }
  return entry;
}

void FreeInterConnectElementLocalList() {
  for (const InterConnectLocalEntry& entry : g_interConnectElementList) {
    Trace("FreeInterConnectElementLocalList: Deallocating %s...",
          ColonHex(entry.second_name).c_str());
  }
  g_interConnectElementList.clear();
}

void GetConnectedSwitch(const Topology& view) {
  int count = 0;
  for (const InterConnectElement& element : view) {
    if (!IsFabricElement(element)) continue;
    // Counted before the filter, so numbers follow the view: if the second of three switches is in
    // the local list, the output is numbered 1 and 3.
    ++count;
    if (FindEntryFromInterConnectElementLocalList(element.name)) continue;
    PrintConnectedSwitch(element, count);
  }
}

}  // namespace kavu
