// The messages that several update procedures share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/outcome.h"
#include "report/region_read.h"
#include "tables/builder.h"
#include "zdm/types.h"

namespace kavu {

inline constexpr char kSavedText[] = "Flash update complete. Changes have been saved to adapter.";
inline constexpr char kSavedSinglePortText[] =
    "Flash update complete. Changes have been saved to adapter(s).";
inline constexpr char kRebootText[] =
    "Flash update complete. You must reboot in order for the changes to become effective.";
// The same request for a reboot, at the end of a failure's line.
inline constexpr char kRebootAskText[] =
    "You must reboot in order for the changes to become effective.";
inline constexpr char kStaleVpdText[] =
    "Flash update complete with errors (Unable to update VPD version).";
// Follows the "Failed" of a step whose region could not be read back after its write.
inline constexpr char kNotVerifiedText[] =
    "The region was written, but could not be read back to verify it.";
// What runs after an update failed once it had begun to switch sets.
inline constexpr char kOldSetInForceText[] = "The image set that ran before stays active.";
inline constexpr char kNewSetText[] =
    "The new image set is active: reboot in order for it to become effective.";
inline constexpr char kNewSetOldBoardConfigText[] =
    "The new image set is active, with the FC board configuration that ran before: reboot in "
    "order for it to become effective.";
inline constexpr char kSetUnknownText[] =
    "The image set that is active could not be read: see it with -mbiv --info.";
inline constexpr char kInvalidRegionText[] = "Specified flash update region is invalid!";
inline constexpr char kNoReadBufferText[] = "Unable to allocate memory for read buffer!";
inline constexpr char kUnsupportedHostText[] = "Command aborted (Unsupported OS or driver)!";

// "HBA 0 (model)", as most messages name a port.
std::string HbaName(const DeviceRecord& port);

// After a failure that came once tables, which have no second copy, were written from these files:
// "The new tables of HBA 0 (model) from A.dat and B.dat are in force."
std::string TablesInForceText(const DeviceRecord& port, const std::vector<std::string>& files);

// The line with which the writes begin.
void SayUpdating(const DeviceRecord& port, bool several_ports);

Outcome ImageNotOpened(const std::string& path);
Outcome FileNotOpened(int result, const std::string& path);
Outcome FileCorrupted(int result, const std::string& path);
// One of those two, with 1 or 13, unless the file's size can be taken.
std::optional<Outcome> MeasureFile(const std::string& path);

// The layout could not be read, with kLayoutUnreadable, never as one that holds no region.
Outcome LayoutNotRetrieved(const DeviceRecord& port, int error);
Outcome LayoutNotValidated(const DeviceRecord& port);
// What an update could not read before its first write, so that it wrote nothing: "Unable to read
// <what> <instance> (<model>)!", where `what` reads as "image status region of HBA".
Outcome NotRead(int result, const char* what, const DeviceRecord& port);
// The same by what the region readers of adapter/flash_regions.h answered: memory, the layout, or
// else `what` itself, with 36. A read that failed is never told as a region the layout lacks.
Outcome ReadFailure(int status, const char* what, const DeviceRecord& port);
Outcome WriteFailed(int result, const DeviceRecord& port, zdm::Status status);
// "Flash update failed with HBA 0 (model). Error 526!"
Outcome UpdateFailedWith(const DeviceRecord& port, int result);
// The end of an update whose regions are written but whose session stayed open.
Outcome SessionNotClosed(const DeviceRecord& port);
Outcome UpdateDisabledOn(int result, const DeviceRecord& port);
Outcome NotAllUpdated(int result, unsigned updated, unsigned total);
Outcome UnknownAdapterType(int result, const DeviceRecord& port, SubsystemIds ids);

// What to say of an image that one of the checks answered with `status`.
Outcome ImageRefusal(int status, const DeviceRecord& port, const std::string& path,
                     SubsystemIds ids = {});

}  // namespace kavu
