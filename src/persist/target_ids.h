// How the items of the binding list get their target ids.
#pragma once

#include <cstdint>

#include "persist/target_items.h"

namespace kavu {

// The ids in use while one port is configured.
bool isUniqueTargetID(uint32_t id);
// 0, or 110 when it is there already.
int AddIDToUsedIDList(uint32_t id);
// Add the ids of the binding list or of the persistent devices. They return the last one, and for
// an empty list 65535 and -1.
uint16_t AddIDFromTargetItemList();
int AddIDFromFOPortSumary();
// The id after that of the last persistent device; 0 without any.
int FindNextAvailableIDFromFOPortSumary();
// Writes the ids to the trace.
void PrintUsedTargetIDList();
void FreeUsedTargetIDList();

// The lowest id up to `bound` that is not in use, or else what GenRandomTargetID gives.
uint16_t GetAvailableIDFromTargetItemList(uint16_t bound);
// Takes the lowest free id below `bound`. When there is none it gives the last of them all the
// same.
uint16_t GenRandomTargetID(int bound);

// Binds a target to an id. One that is bound already swaps ids with the holder; for any other, an
// id that an unrelated target holds gives 110.
int AddNewEntryToTargetItemList(const TargetItem& item, bool by_port_name);
// By port name, gives `new_id` to the holder of the target's id. Returns the position of that item,
// by port id of the target's, or else the last position.
int UpdateTargetEntryInTargetItemList(const TargetItem& target, uint16_t new_id, bool by_port_name);
// Gives each target of the port that has no binding the lowest free id. 0, 110, 119 without any,
// or 9 when a target could not be read again.
int AddDevicesToHBABindingList(const DeviceRecord& port, bool by_port_name);

// The target's stored id, or else its present one. 0, 8, 114 or 119.
int GetTargetIdFromFOPortSummaryPerAdapter(const DeviceRecord* port, const TargetRecord* target,
                                           uint16_t& id);

}  // namespace kavu
