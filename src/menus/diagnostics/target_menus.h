// Choosing the targets of the read/write buffer test and of the ELS echo test.
#pragma once

namespace kavu {

struct DeviceRecord;

// Each choice leaves a target out of the test, or takes it in again. Going back, a port without
// targets and a null port give VUMO_RETURN_TO_HOST. Leaves bReadWriteBufferTest clear.
int SelectDevicesForReadWriteBufferTest(DeviceRecord* port);
// The same, but without setting that flag first, so that the list shows no target's option.
int SelectDiagnosticEchoPingDestinationTargetMenu(DeviceRecord& port);

// Queues one destination with the echo test's present settings, and gives its item's number.
// Leaving the list drops all destinations; a null port gives VUMO_RETURN_TO_PREV_MENU.
int MENU_Display_Diagnostics_EchoPing_Targets_in_HBA(DeviceRecord* port);

}  // namespace kavu
