#include "frame/os.h"

#include <pthread.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "frame/buffer.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/process.h"
#include "frame/settings.h"
#include "frame/text.h"

namespace kavu {
namespace {

struct OsState {
  HostFacts host;
  pid_t process = 0;
  pthread_mutex_t* lock = nullptr;
  std::atomic<bool> polling = true;
  bool no_reboot_required = false;
};
OsState os;

[[noreturn]] void Terminate(const char* message) {
  std::fputs(message, stderr);
  std::exit(EXIT_FAILURE);
}

// One way to use the lock, and the mistake that the caller can make with it.
struct LockUse {
  const char* name;
  int (*call)(pthread_mutex_t*);
  int misuse;
  const char* complaint;
};

int UseLock(const LockUse& use) {
  const int error = os.lock ? use.call(os.lock) : EINVAL;
  if (error == EINVAL) {
    CoreLogMessage(kLogError, "%s: The mutex has not been properly initialized!", use.name);
  } else if (error == use.misuse) {
    CoreLogMessage(kLogError, "%s: %s", use.name, use.complaint);
  }
  return error == 0 ? 0 : -1;
}

const char* SignalMaskProblem(int error) {
  if (error == EFAULT) return "mask points to invalid address";
  return error == EINVAL ? "invalid arguments" : "unknown error";
}

}  // namespace

HostFacts ReadHostFacts() {
  HostFacts facts = {.host_name = "<unknown>",
                     .os_type = "Unknown Linux OS",
                     .os_version = "Unknown Version",
                     .agent_version = "1.00.1280-22"};
  utsname system;
  if (uname(&system) != 0) return facts;
  facts.host_name = FieldText(system.nodename);
  facts.os_type = FieldText(system.sysname) + " " + FieldText(system.machine);
  facts.os_version = FieldText(system.release);
  return facts;
}

const HostFacts& OSSGetHostInformation() { return os.host; }

const std::string& OSSGetHostName() { return os.host.host_name; }

std::string OSSGetConfigPath() { return "/etc/"; }

std::string GetAppDataPath() { return "/var/log"; }

bool CoreIsHostSystemType(std::string_view text) { return Contains(os.host.os_type, text); }

bool CoreIsHostSystemEFISupportedType() {
  return CoreIsHostSystemType("IA64") || CoreIsHostSystemType("ia64") ||
         CoreIsHostSystemType("Mac OS X i386");
}

bool IsRootUser() { return getuid() == 0; }

void OSSAttachToHost() {
  os.host = ReadHostFacts();
  CoreTrace("OSSInitialize: g_hostSystemType %s \n\n", os.host.os_type.c_str());
  if (!IsRootUser()) Terminate("Error: You must be root to use this program.\n");
  if (OSSInitCriticalSection() != 0) Terminate("*** UNABLE TO INITIALIZE...TERMINATING...\n\n");
  os.process = getpid();
  CheckPrograms();
}

bool IsCorvaneOUI(const Wwn& wwn) {
  constexpr size_t kMiddleOfCompanyId = 3;
  const std::string ours = GetTextSetting("node.hba.oui.bytes", "24,31,47,5a,6c,92,b5");
  for (const std::string& byte : Split(ours, ", ")) {
    if (ParseUnsigned(byte, 16) == wwn[kMiddleOfCompanyId]) return true;
  }
  return false;
}

bool IsNoRebootRequired() { return os.no_reboot_required; }

void SetNoRebootRequired(bool flag) { os.no_reboot_required = flag; }

int OSSInitCriticalSection() {
  // The command line initialises again after the host has, and a thread may hold the lock.
  if (os.lock != nullptr) return 0;
  auto* const lock = static_cast<pthread_mutex_t*>(CoreZMalloc(sizeof(pthread_mutex_t)));
  if (lock == nullptr) {
    CoreLogMessage(kLogError, "OSSInitCriticalSection: Unable to allocate memory for mutex");
    return -1;
  }
  *lock = PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP;
  os.lock = lock;
  return 0;
}

int OSSEnterCriticalSection() {
  return UseLock(
      {__func__, pthread_mutex_lock, EDEADLK, "The mutex is already locked by the caller!"});
}

int OSSLeaveCriticalSection() {
  return UseLock({__func__, pthread_mutex_unlock, EPERM, "The caller does not own the mutex!"});
}

int OSSDeleteCriticalSection() {
  if (os.lock == nullptr) return 0;
  if (UseLock({__func__, pthread_mutex_destroy, EBUSY, "The mutex is currently locked!"}) != 0)
    return -1;
  CoreFree(std::exchange(os.lock, nullptr));
  return 0;
}

bool OSSContinueCorePollingLoop() { return os.polling; }

void OSSStopCorePollingLoop() { os.polling = false; }

void OSSResumeCorePollingLoop() { os.polling = true; }

int OSSPreInitializeDevices() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : {SIGINT, SIGHUP, SIGTERM, SIGPIPE}) sigaddset(&signals, number);
  const int error = pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  if (error == 0) return 0;
  CoreLogMessage(kLogError, "pthread_sigmask failed (%d) (%s)", error, SignalMaskProblem(error));
  return -1;
}

// Process id 0 would stand for the whole process group.
void OSSTerminateProcess() { kill(os.process != 0 ? os.process : getpid(), SIGTERM); }

}  // namespace kavu
