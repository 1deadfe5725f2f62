// What the library needs from Linux: facts about the host, the process-wide lock and the hooks
// of the polling loop. OSSInitialize, which needs the core, is in inventory/host.h.
#pragma once

#include <string>
#include <string_view>

#include "frame/wwn.h"

namespace kavu {

struct HostFacts {
  std::string host_name;
  std::string os_type;     // "Linux x86_64"
  std::string os_version;  // the kernel release
  std::string agent_version;
};

// Asks the system now.
HostFacts ReadHostFacts();
// As they were at OSSInitialize.
const HostFacts& OSSGetHostInformation();
const std::string& OSSGetHostName();
// "/etc/", the directory of agent.properties.
std::string OSSGetConfigPath();
// "/var/log".
std::string GetAppDataPath();
// Whether the OS type contains `text`.
bool CoreIsHostSystemType(std::string_view text);
bool CoreIsHostSystemEFISupportedType();
// Whether the real user is root.
bool IsRootUser();

// The last steps of OSSInitialize: records the host facts and creates the lock. Ends the process
// when it is not root's.
void OSSAttachToHost();

// Whether a WWN carries one of the maker's company identifiers, by the middle byte of each.
bool IsCorvaneOUI(const Wwn& wwn);

// Set by an update whose change needs no reboot; cleared with the command state.
bool IsNoRebootRequired();
void SetNoRebootRequired(bool flag);

// The process-wide lock. It is not recursive: misuse is logged and gives -1, not a deadlock.
int OSSInitCriticalSection();
int OSSEnterCriticalSection();
int OSSLeaveCriticalSection();
int OSSDeleteCriticalSection();

// Holds the process-wide lock for a scope.
class [[nodiscard]] CriticalSection {
 public:
  CriticalSection() : held_(OSSEnterCriticalSection() == 0) {}
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
  ~CriticalSection() {
    if (held_) OSSLeaveCriticalSection();
  }

  bool held() const { return held_; }

 private:
  bool held_;
};

// The event poller runs while this is true, as it is from the start.
bool OSSContinueCorePollingLoop();
void OSSStopCorePollingLoop();
void OSSResumeCorePollingLoop();
// Blocks the termination signals and SIGPIPE in the calling thread. 0 or -1.
int OSSPreInitializeDevices();
// Sends SIGTERM to the process that was initialised.
void OSSTerminateProcess();

// Hooks that have nothing to do on Linux.
inline void DummyFunction() {}
inline void OSSInitCorePollingLoop() {}
inline int OSSPostInitializeDevices() { return 0; }
inline int OSSInnerCorePollingLoop() { return 0; }
inline int OSSOuterCorePollingLoop() { return 0; }
inline int OSSPostCorePollingLoop() { return 0; }
inline int OSSGenerateHostNotificationAlarm() { return 0; }
inline int OSSRebootHost() { return -1; }

}  // namespace kavu
