// What several of the boot commands say.
#pragma once

#include <optional>
#include <string>

#include "report/outcome.h"

namespace kavu {

// "Unsupported HBA...", 7.
Outcome BootAdapterUnsupported(const DeviceRecord& port, const std::string& model);
// "Unable to retrieve HBA parameters...", with the status of the read.
Outcome BootSettingsUnreadable(const DeviceRecord& port, int status);
// "Boot from SAN settings with NVMe devices is not supported...".
Outcome NvmeBootUnsupported(const DeviceRecord& port, int result);
// Why the port's NVMe boot block could not be shown: "No boot configuration found..." for 88,
// else that its boot settings could not be read; the result is the read's, or 90.
Outcome NvmeBlockUnread(const DeviceRecord& port, int status);
// Fails with "Command aborted..." and 99 when the mode is BIOS and the adapter has none.
Outcome CheckRomBios(const DeviceRecord& port);

// What a failed write of boot settings says when the old settings are not simply in force, or it
// was refused for a damaged NVRAM; nothing when "Changes has not been saved" is the whole truth.
std::optional<Outcome> BootWriteFailure(const DeviceRecord& port, int status);

// In place of a report: the outcome's line, or the block of an unsupported port with that reason.
int ReportNoBootSettings(const DeviceRecord& port, const Outcome& outcome);

}  // namespace kavu
