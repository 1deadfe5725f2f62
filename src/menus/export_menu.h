// The menu that saves a port's flash, parameters, tables and dumps to files.
#pragma once

namespace kavu {

struct DeviceRecord;

// Runs one save, and gives a navigation code or the result of that save.
int ExportConfigurationMenu(DeviceRecord* port);

}  // namespace kavu
