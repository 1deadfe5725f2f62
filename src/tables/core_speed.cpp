#include "tables/core_speed.h"

#include "frame/console.h"
#include "frame/status.h"
#include "nvram/dump_file.h"
#include "report/adapter_header.h"
#include "report/outcome.h"
#include "report/port_walk.h"
#include "tables/layouts.h"
#include "tables/regions.h"
#include "tables/versions.h"

namespace kavu {
namespace {

constexpr size_t kRiscClockOffset = 88;
constexpr char kDumpFileName[] = "MXE284FWA.bin";

// The ports whose clock the report over all adapters shows. One whose chip discovery could not
// tell may be one of them.
bool KeepsPreloadTable(const DeviceRecord& port) {
  return IsNotVirtualPort(port) && (KindUnread(port) || HasConfigTables(port.chip_type()));
}

}  // namespace

int GetAdapterCoreSpeedInfo(DeviceRecord& port) {
  // Said, as every report on a chip without its feature says it.
  if (!HasConfigTables(port.chip_type())) return Report(NotSupportedOn(port, kModelUnsupported));
  Buffer table;
  // The read's failure is named: an end without a word would leave the user guessing.
  if (const int status = ReadActiveTable(port, ActivePreloadRegion(port), table)) {
    return ReportFailure(status, "Unable to read the firmware preload area of HBA %u!",
                         port.instance);
  }
  if (const int status = DumpToFile(table, kDumpFileName)) {
    if (status != kCannotOpenFile) return status;  // the reader has said why
    return ReportFailure(status, "Unable to open file '%s' for writing!", kDumpFileName);
  }

  PrintHBAHeader(port);
  RetrieveFwPreloadSignature(table);
  RetrieveFwPreloadVersion(port, table, VersionSide::kAdapter);
  const auto clock = table.view().U32(kRiscClockOffset);
  if (!clock) {
    vumoPrint("RISC Clock (Mhz): Unknown");
  } else if (*clock == 0) {
    vumoPrint("RISC Clock (Mhz): *");
  } else {
    vumoPrint("RISC Clock (Mhz): %u", *clock);
  }
  return 0;
}

int DisplayAllAdaptersCoreSpeedInfo() {
  // The report has no XML form, and says so.
  if (output.bXmlOutPut) return ReportFailure(kFeatureUnavailable, "%s", kFeatureUnavailableText);
  // A chip without the preload table has no clock to show, which is its state and fails nothing:
  // such an adapter is passed over, and only when no adapter has the table is each refused.
  const bool any = !SelectPorts(KeepsPreloadTable).empty();
  return PrintPorts(
      {.filter = any ? KeepsPreloadTable : IsNotVirtualPort, .once_per_adapter = true},
      GetAdapterCoreSpeedInfo);
}

}  // namespace kavu
