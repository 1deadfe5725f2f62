// The questions, refusals and loops that the update menus share.
#pragma once

#include <functional>
#include <string>

#include "frame/bytes.h"
#include "menus/select/ports.h"

namespace kavu {

// What most dialogues for one port give, whether or not they wrote anything.
inline constexpr int kUpdateEnded = -6;

// "Please update <what> with extreme care. Incorrectly updating <again>...". As GetConfirmation.
int ConfirmCare(const char* what, const char* again);
// "Updating <what> from the current version...". As GetConfirmation.
int ConfirmVersions(const char* what, const std::string& current, const std::string& next,
                    bool same);
// "1.02.03".
std::string DottedVersion(ByteView version);

// Says that the user has aborted the command, and gives `result`.
int Aborted(int result);
// Whether the file can be opened and measured. If not, says so without a pause.
bool CheckReadable(const std::string& path);

// Each says why, and pauses, when it refuses the port.
bool RefusesVirtualPort(const DeviceRecord& port);
bool RefusesUnsupported(const DeviceRecord& port);

// An action of a selection loop gives this to have the list shown again.
inline constexpr int kSelectAgain = VUMO_RETURN_TO_CURR_MENU;
// Pauses, and gives that.
int PauseAndSelectAgain();

struct SelectionLoop {
  std::function<PortPick()> select;
  std::function<int()> all_ports;
  std::function<int(DeviceRecord&)> one_port;  // a physical port that is no FCoE engine
};
// Until the user leaves the list, or an action gives anything but kSelectAgain.
int RunSelectionLoop(const SelectionLoop& loop);
// Runs `selection` until it gives main menu, quit, or `back`, which becomes the second level.
int RepeatSelection(int (*selection)(), int back);

}  // namespace kavu
