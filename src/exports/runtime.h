// Bringing the library up and down. A start-up ends the process unless it runs as root.
#pragma once

#include <span>

namespace kavu {

// For the menus: discovers the ports and starts the status thread. False when the core's settings
// were refused (CoreGetSettingsRefusal): then nothing is discovered, and no export finds a port.
bool initialize();
// For one command. `arguments` are the host's, with the program's name first. A refusal of the
// core's settings stops it before discovery too.
void CmdInit(std::span<char*> arguments);
// Releases everything, once for each start-up.
void cleanup();
// The clean-up of a process that a signal is ending. Another thread may be in the middle of using
// the records, so it closes the ports and files and frees nothing.
void CleanUpBeforeExit();

// Only traces.
void DRELOSSInitialize();

// Ends the event poller and waits for it. Call it before resetting the settings that it reads.
void StopStatusThread();

}  // namespace kavu
