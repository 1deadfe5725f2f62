// Building, releasing and rebuilding the lists that commands, menus and the host work on.
#pragma once

namespace kavu {

// Set while the lists are released, so that they are released only once.
extern bool g_ResourcesDeallocated;

// Derives the commands' list and the adapter entries from the core list, replacing both.
void BuildDRELDevices();
// Releases the commands' list and whatever features hold about its ports, and unlinks the adapter
// entries. Clean-up goes on with FreeAdapterEntries.
void FreeMyDeviceList();
// Releases everything and discovers it again, saying so on the console. Always 0.
int DRELReinitializeDevices();

// Keeps the event poller and a rebuild of the lists apart. The poller holds one for each turn, from
// before it tests the polling flag. It is recursive, and is taken before the process-wide lock.
class [[nodiscard]] DeviceListLock {
 public:
  DeviceListLock();
  DeviceListLock(const DeviceListLock&) = delete;
  DeviceListLock& operator=(const DeviceListLock&) = delete;
  ~DeviceListLock();
};
// Clears the polling flag and waits for the turn in progress, which is the last.
void StopEventPoller();

}  // namespace kavu
