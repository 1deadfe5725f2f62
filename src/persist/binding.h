// Binding targets to ids, and saving the binding list. A save takes effect when the driver is next
// loaded.
#pragma once

#include "report/outcome.h"

namespace kavu {

struct HBAParamsRecord;

// Makes the binding list the port's stored bindings, and prints nothing. 0, 110, 111, 114, 115, or
// -1 when the store could not be written.
int saveTargetPersistentData(const DeviceRecord& port);
// The same, with its message.
int saveTargetData(const DeviceRecord* port);

// Messages for the results of binding and saving.
Outcome BindingsSaved(const DeviceRecord& port);
Outcome BindingsNotSaved(const DeviceRecord& port, int result);
// That, unless the result is 110, 111 or 115, which have texts of their own.
Outcome BindingsRefused(const DeviceRecord& port, int result);

// Binds every target that has no binding yet, saves and reports.
int AutoConfigureTargetPersistentBinding(const DeviceRecord* port);
int AutoConfigureTargetPersistentBindingAllHBAs();

// Loads the port's bindings and merges the command line's into them; saveTargetData is to follow.
// 0, 8, 110, or 116 when the port sees none of those targets.
int updateBindingEntriesFromCmdLine(const DeviceRecord* port, bool by_port_name);

// Binds the primary boot device to the target id of the boot settings, saves and reports.
int UpdateBindingEntryWithBootSettings(const DeviceRecord* port, const HBAParamsRecord& settings);

// The driver cannot take a change while it runs.
inline int runDynamicUpdate() { return 0; }

}  // namespace kavu
