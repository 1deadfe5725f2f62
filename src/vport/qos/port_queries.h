// What the QoS settings of a physical port's virtual ports come to, taken together.
#pragma once

#include "kavu/adapter_entry.h"

namespace kavu {

struct DeviceRecord;

// Whether one of them has another type than `type`. `last_seen` gets the type of that one, or of
// the last; without virtual ports it is left alone.
bool IsQoSTypeChanged(const DeviceRecord& port, int type, int* last_seen = nullptr);
// The type of the first; priority when there is none.
int GetCurrentAdapterQoSType(const DeviceRecord& port);
bool DetectQoSTypeInconsistenciesPerHBA(const DeviceRecord& port);
// Asks for bandwidth QoS where the types are mixed: on one port, or on all that have QoS.
int DetectAndAdjustQoSInconsistenciesPerHBA(const DeviceRecord& port);
int DetectAndReAdjustQoSSettings();

// The percentage that the locked and enabled shares leave.
int GetRemainingPercentageBW(const DeviceRecord& port);
// Stores type and value in the port's entry and returns that; null when there is none.
AdapterEntry* ModifyAdapterEntryQoSAdapterEntryQoS(const DeviceRecord& port, int type, int value);

}  // namespace kavu
