#include "flash/update_path.h"

#include "flash/update_status.h"
#include "frame/host_type.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/flash_position.h"
#include "inventory/records.h"
#include "inventory/versions.h"
#include "tables/builder.h"

namespace kavu {
namespace {

// The OEM boards whose BIOS must not be replaced.
constexpr SubsystemIds kBarredBoards[] = {{0x1077, 0x0131}, {0x103C, 0x12BA}};

bool IsBarredBoard(const DeviceRecord& port) {
  return FindFirst(kBarredBoards, [&](SubsystemIds board) {
    return board.vendor == port.ssvid() && board.device == port.ssdid();
  });
}

bool IsIa64Host() { return isHostSystemType("IA64") || isHostSystemType("ia64"); }

}  // namespace

bool RunsInboxDriver(const DeviceRecord& port) {
  return isVMwareSpecificInboxDriver(CleanStr(port.driver_version()));
}

UpdatePath doKTRCheckForOptionROM(const DeviceRecord& port) {
  if (!isAdapterSupported(port)) return UpdatePath::kUnsupported;
  switch (port.chip_type()) {
    case kChip2100:
    case kChip8000:
      return UpdatePath::kUnsupported;
    case kChip2200:
      return UpdatePath::kBios2200;
    case kChip2300:
    case kChip2310:
    case kChip2312:
      return IsIa64Host() || IsBarredBoard(port) ? UpdatePath::kBarred : UpdatePath::kBios2300;
    case kChip2322:
      return UpdatePath::kOptionRom2322;
    case kChip6312:
    case kChip6322:
      return IsIa64Host() ? UpdatePath::kBarred : UpdatePath::kBios6312;
    case kChip5422:
    case kChip5432:
    case kChip2422:
    case kChip2432:
    case kChip8432:
      return UpdatePath::kOptionRom;
    case kChip2532:
      return RunsInboxDriver(port) ? UpdatePath::kInboxDriver : UpdatePath::kOptionRom;
    case kChip8001:
      return UpdatePath::kGlennor;
    case kChip8021:
      return UpdatePath::kR7N;
    case kChip8031:
    case kChip2031:
      return UpdatePath::kKesra;
    case kChipPavon:
      return UpdatePath::kPavon;
    case kChipFenno:
      return UpdatePath::kFenno;
    case kChipZolt:
      return UpdatePath::kZolt;
    default:
      return UpdatePath::kUnknownChip;
  }
}

int disableOptionROMCmdOnHBA(const DeviceRecord& port) {
  if (!isAdapterSupported(port)) return kUpdateUnsupported;
  return CheckAdapterFlashUpdateStatus(port, true);
}

}  // namespace kavu
