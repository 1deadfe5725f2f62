// Exports: the transceiver reports and the EDC chip.
#include "diag/transceiver/edc.h"
#include "diag/transceiver/reports.h"
#include "exports/forward.h"

using namespace kavu;

int KAVU_DisplayDMIGenHBA(const AdapterEntry* entry, int header, int footer) {
  return ForPort(entry, DisplayDMIGenHBA, DocumentEnds{header != 0, footer != 0});
}

int KAVU_DisplayDMIDetailsHBA(const AdapterEntry* entry, int header, int footer) {
  return ForPort(entry, DisplayDMIDetailsHBA, DocumentEnds{header != 0, footer != 0});
}

int KAVU_DisplayDMIGenAllHBAs() { return Reported(DisplayDMIGenAllHBAs); }

int KAVU_DisplayDMIDetailsAllHBAs() { return Reported(DisplayDMIDetailsAllHBAs); }

int KAVU_UpdateAdapterEDCChipset(const AdapterEntry* entry, uint16_t address, const char* file_name,
                                 uint32_t file_size) {
  return ForPort(entry, UpdateAdapterEDCChipset, address, TextFromHost(file_name), file_size);
}

int KAVU_DisplayAdapterEDCChipsetStatus(const AdapterEntry* entry, uint16_t address) {
  return ForPort(entry, DisplayAdapterEDCChipsetStatus, address);
}

int KAVU_DisplayAdapterEDCChipsetVersion(const AdapterEntry* entry, uint16_t address) {
  return ForPort(entry, DisplayAdapterEDCChipsetVersion, address);
}
