// The FCoE functions of a converged port.
#pragma once

namespace kavu {

struct DeviceRecord;

// "FCoE Utilities", of a converged port or of an FCoE engine. Going back gives kMenuClosed; any
// other port gives 0.
int FCoE_Menu(DeviceRecord* port);

// The MPI configuration table. Without a port the update is for all adapters.
int FCoEMpiConfigUpdateMenu(const DeviceRecord* port);
int FCoEMpiConfigTableSaveMenu(const DeviceRecord* port);

inline constexpr int kConvergedPortsChosen = 1;
inline constexpr int kEnginesChosen = 2;
// A choice between the kinds of converged adapter that discovery found since it was last shown.
int BuildFCoEMainMenu();

}  // namespace kavu
