// The loops that watch the ports. Both turn once a second until the OS layer's polling flag is
// cleared, and make their passes when the polling interval is over.
#pragma once

namespace kavu {

// Prints each event, and a notice that asks the user to refresh. Returns the result of the last
// event pass.
int pollingEvents();
// pollingEvents, traced.
int startGetAenEvents();
// Runs startGetAenEvents in a thread of its own and waits for its end. Always 0.
int CreateGetAenThread();

// Whether a change has ever been reported or a rebuild forced.
bool GetConfigChangeStatus();
// While a rebuild is forced, the poller only notes the change. Both setters return 0.
bool getRebuildDBRequest();
int forceSingleRefresh();
int ClearSingleRefresh();

// The loop of an agent: it discovers the ports, and rebuilds the core list itself on a change.
void CorePollingLoop();

}  // namespace kavu
