// Exports: the dialogue that updates the MPI configuration table.
#include "exports/menu_forward.h"
#include "menus/updates/table_menus.h"

using namespace kavu;

int KAVU_UpdateAdapterMpiCfgFromDatFile(const AdapterEntry* entry, const char* path) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  if (!port) return NothingUnlessRefused();
  return ForHost([&] { return UpdateMpiTableForHost(*port, TextFromHost(path)); });
}
