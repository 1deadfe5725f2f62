// "Adapter DCE Statistics": the settings of the CNA statistics monitor, and its start.
#pragma once

namespace kavu {

struct DeviceRecord;

// Going back gives VUMO_RETURN_TO_SECOND_LEVEL_MENU. Without a port there is no "Start".
int CnaDiagnosticsMenu(DeviceRecord* port);

}  // namespace kavu
