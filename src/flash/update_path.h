// Which procedure updates the flash of a port.
#pragma once

namespace kavu {

struct DeviceRecord;

enum class UpdatePath : int {
  kOptionRom = 1,  // 4 and 8 Gb
  kBios2300 = 2,
  kBios6312 = 3,
  kBios2200 = 4,
  kBarred = 5,  // by the host's architecture or the board's OEM
  kUnknownChip = 6,
  kUnsupported = 7,
  kOptionRom2322 = 8,
  kGlennor = 9,
  kR7N = 10,
  kKesra = 11,
  kPavon = 12,
  kFenno = 13,
  kZolt = 14,
  kInboxDriver = 120,
};

UpdatePath doKTRCheckForOptionROM(const DeviceRecord& port);
// For the menus: 19 for an adapter that is not supported, else the port's FlashPosition.
int disableOptionROMCmdOnHBA(const DeviceRecord& port);
// Whether the port runs the VMware driver through which flash must not be touched.
bool RunsInboxDriver(const DeviceRecord& port);

}  // namespace kavu
