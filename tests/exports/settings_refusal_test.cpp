// Every export of the host's header, called after a start on core settings that another user could
// have chosen: none acts on them. The table of calls is made from the header, so an export added to
// it is called here at once, and one that succeeds must say here why that is right.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <kavu/kavu.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "exports/header.h"
#include "exports/plausible.h"
#include "frame/format.h"
#include "support/box.h"
#include "support/run.h"

namespace kavu::test {
namespace {

// 0 for success: a result of 0, a pointer given back, or no result at all.
template <typename Result, typename... Arguments>
int CallPlausibly(Result (*function)(Arguments...)) {
  if constexpr (std::is_void_v<Result>) {
    function(Plausible<Arguments>()...);
    return 0;
  } else if constexpr (std::is_pointer_v<Result>) {
    return function(Plausible<Arguments>()...) != nullptr ? 0 : 1;
  } else {
    return static_cast<int>(function(Plausible<Arguments>()...));
  }
}

struct Call {
  const char* name;
  int (*call)();
};
#define EVERY_EXPORT(name) Call{#name, [] { return CallPlausibly(name); }},
const Call kEveryExport[] = {
#include "every_export.inc"
};
#undef EVERY_EXPORT

// The exports that succeed on a refused start, and why that is right.
constexpr char kHostsOwn[] = "keeps or gives back what the host chose, or reads a file it names";
constexpr char kQuestion[] = "answers a question from what the refused start holds: no port";
constexpr char kRelease[] = "releases a list that the host was given";
constexpr char kUserTable[] = "keeps the host's choices for a later command, which finds no port";
constexpr char kMenu[] = "a menu, which finds no port and ends at the end of its input";
// These give no result to fail with; they read and call nothing after a refused start.
constexpr char kNoResult[] = "gives no result, and reads and calls nothing";
const std::map<std::string, const char*> kSucceedWithoutSettings = {
    {"KAVU_GetApplicationPath", kHostsOwn},
    {"KAVU_Cleanup", kHostsOwn},
    {"KAVU_FC_CommandLineParser", kHostsOwn},
    {"KAVU_SetDisplayMode", kHostsOwn},
    {"KAVU_GetDisplayMode", kHostsOwn},
    {"KAVU_GetKeyValueFromFile", kHostsOwn},
    {"KAVU_GetFeatureOptionFromConfigFile", kHostsOwn},
    {"KAVU_DisplayAppExitCodes", kHostsOwn},
    {"KAVU_RegisterCoreMenuInfo", kHostsOwn},
    {"KAVU_InitFCMenus", kHostsOwn},
    {"KAVU_GetAdapterList", kQuestion},
    {"KAVU_GetTotalTargetCount", kQuestion},
    {"KAVU_isHostSystemType", kQuestion},
    {"KAVU_isWindows2012OS", kQuestion},
    {"KAVU_IsRunningLinuxIOCTLDriver", kQuestion},
    {"KAVU_IsRunningSysFSDriver", kQuestion},
    {"KAVU_IsImprovedInboxPhase2DriverVersion", kQuestion},
    {"KAVU_isMaxBiDiSupportedKernel", kQuestion},
    {"KAVU_isLoopbackEnabledLinuxFCoEDriver", kQuestion},
    {"KAVU_DetectQoSSupportedDevice", kQuestion},
    {"KAVU_IsConfigureToBootFromSAN", kQuestion},
    {"KAVU_CheckKesraPersonalityChangeUserOption", kQuestion},
    {"KAVU_CheckAdapterDPortOption", kQuestion},
    {"KAVU_PersistentDeviceListCount", kQuestion},
    {"KAVU_IsQoSSupportedDevice", kQuestion},
    {"KAVU_GetTotalvSANCount", kQuestion},
    {"KAVU_IsHBAParametersMenuEnabled", kQuestion},
    {"KAVU_IsTargetPersistentBindingMenuEnabled", kQuestion},
    {"KAVU_IsBootDeviceMenuEnabled", kQuestion},
    {"KAVU_IsVirtualPortMenuEnabled", kQuestion},
    {"KAVU_IsTargetLinkSpeedMenuEnabled", kQuestion},
    {"KAVU_IsDriverParametersMenuEnabled", kQuestion},
    {"KAVU_IsSelectiveLUNsMenuEnabled", kQuestion},
    {"KAVU_IsPersistentNamesMenuEnabled", kQuestion},
    {"KAVU_IsQoSMenuEnabled", kQuestion},
    {"KAVU_isRefreshAdapterListRequired", kQuestion},
    {"KAVU_FreeInterConnectElementSwitchList", kRelease},
    {"KAVU_FreeUdevTargetLunItemList", kRelease},
    {"KAVU_FreeBeaconTargetList", kRelease},
    {"KAVU_FreeZDMBootDeviceList", kRelease},
    {"KAVU_FreeTargetItemList", kRelease},
    {"KAVU_FreePersistentDeviceList", kRelease},
    {"KAVU_FreeLunItemList", kRelease},
    {"KAVU_addUserOptionROMRequest", kUserTable},
    {"KAVU_InitializeUserDiagnosticsTable", kUserTable},
    {"KAVU_AddUserDiagnosticsData", kUserTable},
    {"KAVU_AddUserDiagnosticsElsEchoPingData", kUserTable},
    {"KAVU_DisplayDiagnosticSettings", kUserTable},
    {"KAVU_DeleteAllDeviceFromDisableDiagList", kUserTable},
    {"KAVU_AddDiagnosticsElsEchoPingDestList", kUserTable},
    {"KAVU_DisplayUserStatSettings", kUserTable},
    {"KAVU_ResetUserStatSettings", kUserTable},
    {"KAVU_AddUserDataForHBAStatistics", kUserTable},
    {"KAVU_PrintUserDataForLinkStatus", kUserTable},
    {"KAVU_AddUserDataForLinkStatus", kUserTable},
    {"KAVU_PrintUserDataForTemperatureMonitoring", kUserTable},
    {"KAVU_AddUserInputForTemperatureMonitoring", kUserTable},
    {"KAVU_PrintUserDataForBBCredit", kUserTable},
    {"KAVU_AddUserFeatureConfig", kUserTable},
    {"KAVU_HBAParamsTemplatesMenu", kMenu},
    {"KAVU_HBATargetLunInfoMenu", kMenu},
    {"KAVU_HBAPersistenNamesMenu", kMenu},
    {"KAVU_TargetLinkSpeedMenu", kMenu},
    {"KAVU_FCoEMenu", kMenu},
    {"KAVU_BuildSwitchOnlyTopology", kNoResult},
    {"KAVU_GetPersistentDeviceList", kNoResult},
};

// The device calls of the last run but loading and releasing the libraries and asking their
// version, which call no port.
std::vector<std::string> PortCalls() {
  std::vector<std::string> calls = DeviceCalls();
  std::erase_if(calls, [](const std::string& call) {
    return call.starts_with("HBA_LoadLibrary") || call.starts_with("HBA_FreeLibrary") ||
           call.starts_with("ZDGetVersion");
  });
  return calls;
}

constexpr char kAgentFile[] = "/etc/agent.properties";
constexpr char kPlanted[] = "planted";
constexpr char kRefusal[] =
    "Error: The agent settings file /etc/agent.properties is not used: /etc/agent.properties may "
    "be written by others!\n";

// What one export did in a process of its own, started as a host would start the library.
struct Called {
  int started = -1;  // KAVU_Initialize's result
  std::optional<int> result;
  int signal = 0;
  std::string said;
};

enum ChildExit { kSucceeded = 0, kFailed = 1, kStartSucceeded = 2 };
constexpr unsigned kSecondsForACall = 20;

Called CallInAProcess(const Call& call) {
  const int output = memfd_create("said", 0);
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    alarm(kSecondsForACall);
    if (KAVU_Initialize(nullptr) == 0) _exit(kStartSucceeded);
    const int result = call.call();
    std::fflush(nullptr);
    _exit(result == 0 ? kSucceeded : kFailed);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Called called;
  if (WIFSIGNALED(status)) called.signal = WTERMSIG(status);
  if (WIFEXITED(status)) {
    called.started = WEXITSTATUS(status) == kStartSucceeded ? 0 : 1;
    if (WEXITSTATUS(status) != kStartSucceeded) called.result = WEXITSTATUS(status);
  }
  char bytes[4096];
  lseek(output, 0, SEEK_SET);
  for (ssize_t count; (count = read(output, bytes, sizeof bytes)) > 0;)
    called.said.append(bytes, count);
  close(output);
  return called;
}

TEST(RefusedCoreSettings, LeaveEveryExportWithoutAPortAndFailed) {
  UseMachine("lab");
  WriteText(kAgentFile,
            "node.agent.polling.interval=1\n"
            "adapter.wwnn.20-00-00-24-FF-00-01-01.wwpn.21-00-00-24-FF-00-01-01.name=" +
                std::string(kPlanted) + "\n");
  ASSERT_EQ(chmod(kAgentFile, 0666), 0);
  const Names declared = DeclaredFunctions();
  Names called_names;
  std::string succeeded;
  for (const Call& call : kEveryExport) {
    SCOPED_TRACE(call.name);
    called_names.insert(call.name);
    ForgetDeviceCalls();
    const Called called = CallInAProcess(call);
    EXPECT_THAT(PortCalls(), testing::IsEmpty()) << "no port was discovered, and none is called";
    ASSERT_EQ(called.signal, 0) << called.said;
    EXPECT_EQ(called.started, 1) << called.said;
    EXPECT_EQ(Occurrences(called.said, kRefusal), 1u) << called.said;
    EXPECT_FALSE(called.said.find(kPlanted) != std::string::npos) << called.said;
    const bool listed = kSucceedWithoutSettings.contains(call.name);
    EXPECT_EQ(called.result == kSucceeded, listed)
        << (listed ? "fails, though listed as needing no settings"
                   : "succeeds on a refused start, and is not listed as needing no settings")
        << "\n"
        << called.said;
  }
  EXPECT_EQ(called_names, declared);
  for (const auto& [name, why] : kSucceedWithoutSettings)
    EXPECT_TRUE(declared.contains(name)) << name;
  // An alias is read from no file: 1 and an empty alias, as when no alias file opens.
  const Call alias = {"alias", [] {
                        char alias[] = "stale";
                        const int length = KAVU_GetAdapterAlias(nullptr, alias, sizeof alias);
                        return length == 1 && alias[0] == '\0' ? 0 : 1;
                      }};
  EXPECT_EQ(CallInAProcess(alias).result, kSucceeded);
  // The port list is empty: nothing was discovered.
  EXPECT_EQ(CallInAProcess({"list", [] { return KAVU_GetAdapterList()->First ? 0 : 1; }}).result,
            kFailed);
}

}  // namespace
}  // namespace kavu::test
