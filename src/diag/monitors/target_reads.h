// How the monitors that walk a port's targets describe one, and a failure to read it.
#pragma once

#include <string>

#include "command/unread_reads.h"
#include "frame/format.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {

inline constexpr char kFcpDisk[] = "FCP Disk";
inline constexpr char kAbsentTargetKind[] = "Device";
inline constexpr char kTargetRemovedText[] = "Device has been removed";

inline const char* DiskKind(const TargetRecord& target) {
  return target.has_nvme_info() ? "NVMe Disk" : kFcpDisk;
}

inline std::string AbsentTargetText(const TargetRecord& target) {
  return Format("Target (%s) not present. Skipping...", ColonHex(target.wwpn()).c_str());
}

// `subject` is what the target was asked for.
inline std::string TargetReadFailureText(zdm::Status status, const char* subject) {
  const std::string cause = status == zdm::kMailboxError
                                ? kTargetRemovedText
                                : Format("Unable to query target for %s", subject);
  return Format("%s (0x%x) (%s)", cause.c_str(), status, ZDGetErrorString(status));
}

// Notes that `subject` ("link status") of the port itself, or of the target with `wwpn`, could not
// be read, so that the monitor that leaves it out names it and fails.
inline void NoteMonitorUnread(const DeviceRecord& port, bool of_port, const Wwn& wwpn,
                              const char* subject) {
  NoteUnread(port.instance, of_port
                                ? Format("the %s", subject)
                                : Format("the %s of target %s", subject, ColonHex(wwpn).c_str()));
}

}  // namespace kavu
