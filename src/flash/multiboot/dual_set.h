// The steps that the updates of Fenno and Zolt share. Those that return a status have reported any
// failure; the verdicts on the image and on the writes are told on the console only.
#pragma once

#include "adapter/active_regions.h"
#include "flash/multiboot/engine.h"

namespace kavu {

// Begins a run that takes the ids from PCI and never lets the adapter reset.
UpdateRun OnlineRun(const char* name, const Generation& generation, const DeviceRecord& port,
                    const std::string& path);

// Refuses a port that cannot be updated, and reads the file.
int BeginRun(UpdateRun& run);
int ReportFailureOf(const UpdateRun& run, const Outcome& failure);
int ReadLayout(UpdateRun& run);
// As BackUp.
int BackUpOrReport(UpdateRun& run, uint32_t code, uint32_t source, const char* what);
// Reports what BackUp or KeepInPlace could not read; 0 when they read it all.
int ReportUnread(const UpdateRun& run, const std::optional<Outcome>& failure);
// Checks the image and plans the writes.
int ValidateForRun(UpdateRun& run);
// Reads the versions of the copies that `active` names into the run, as the writes compare them: 0,
// or the reader's status, whose failure SayUpdateFailed then tells. The session is opened and
// closed all the same, but no region is written.
int ReadRunningVersions(UpdateRun& run, const ActiveRegionsRecord& active);
// Tells "Flash update failed with HBA...", or what ReadRunningVersions could not read, followed by
// what is in force, and returns the status.
int SayUpdateFailed(const UpdateRun& run, int status);
// Which image set the records make active, as a read of them after a failure found.
enum class SetInForce { kUnread, kThatRan, kNew };
// Once a run is switching, reads the records again and keeps in the run which set they make active
// and, when the run wrote the FC board configuration, which copy of it. `before` is what ran.
// Answers the set; kUnread also when the run is not switching.
SetInForce NoteInForce(UpdateRun& run, const ActiveRegionsRecord& before,
                       bool board_config = false);

// An online update session. Opening fails, with 525, only while another one is open.
int OpenSession(const UpdateRun& run, uint32_t& session);
// Ends the session. One that the device API keeps open is said, and gives 534 unless the update
// had already failed with `status`.
int CloseSession(const UpdateRun& run, uint32_t session, int status);

struct Activation {
  int result;  // 0, 201, 523 or 524
  zdm::Status answer = 0;
};
// Has the adapter run the new set, unless it takes a reboot for that.
Activation ActivateNewSet(const UpdateRun& run);
// Asks for up to ten minutes while the adapter resets.
zdm::Status AppActivateOnlineFlashUpdate(const DeviceRecord& port);

// For the rules: announces new firmware for the chips of `supported` to the device API.
bool SendFirmwareAttributes(const UpdateRun& run, ByteView firmware, uint32_t supported);
// A line for each boot image that has a version, on the console only.
void PrintBootVersions(const BootCodeVersions& versions, const char* kind, size_t parts);

}  // namespace kavu
