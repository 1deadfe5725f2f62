// "Adapter Diagnostics": the loopback test, the read/write buffer test and the transceiver of a
// port that the user chooses. No export opens these menus.
#pragma once

namespace kavu {

struct DeviceRecord;

// Port after port, until the user leaves the list of ports or all menus.
int DIAG_MENU_Display();
// One port. Going back from its menu gives VUMO_RETURN_TO_SECOND_LEVEL_MENU.
int MENU_HBA_Diagnostics_Display();

// The menu of one test. It starts from the chip's defaults, and what is set in it ends with it.
int LoopBackTest(DeviceRecord& port);
int ReadWriteBufferTest(DeviceRecord& port);

// These menus need no setting up.
inline int DIAG_MENU_Init() { return 0; }

}  // namespace kavu
