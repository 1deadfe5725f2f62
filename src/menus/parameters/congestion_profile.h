// The congestion profile of a port, which takes effect at once.
#pragma once

namespace kavu {

struct DeviceRecord;

// "ZEFN Profile". It ends after each action, with VUMO_RETURN_TO_PREV_MENU_AND_SAVE, so that the
// host opens it again on fresh values. Going back, or a null port, gives VUMO_RETURN_TO_CURR_MENU.
int ConfigureSCMRProfileMenu(DeviceRecord* port);

}  // namespace kavu
