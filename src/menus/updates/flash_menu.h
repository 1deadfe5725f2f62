// The dialogue that updates a port's flash from an image file. No export opens it.
#pragma once

namespace kavu {

struct DeviceRecord;

// The result of the update. Else kUpdateEnded for a null port or a refused file, kMenuClosed for
// an unsupported port or a "No", and VUMO_RETURN_TO_CURR_MENU without a file name.
int AdapterPortUpdateFlashMenu(const DeviceRecord* port);

}  // namespace kavu
