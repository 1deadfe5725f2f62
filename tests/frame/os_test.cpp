#include "frame/os.h"

#include <crypt.h>
#include <gmock/gmock.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "fixture.h"
#include "frame/installer.h"
#include "frame/process.h"
#include "frame/system_user.h"
#include "frame/wait_condition.h"

namespace kavu {
namespace {

using Os = FrameTest;

TEST_F(Os, MisuseOfTheLockIsReportedAndDoesNotBlock) {
  SetQuiet(false);
  const Printed printed = Capture([] {
    OSSDeleteCriticalSection();
    EXPECT_EQ(OSSEnterCriticalSection(), -1);
    OSSInitCriticalSection();
    {
      const CriticalSection outer;
      EXPECT_TRUE(outer.held());
      EXPECT_FALSE(CriticalSection().held());
      EXPECT_EQ(OSSDeleteCriticalSection(), -1);
    }
    EXPECT_EQ(OSSLeaveCriticalSection(), -1);
    EXPECT_EQ(OSSDeleteCriticalSection(), 0);
  });
  EXPECT_EQ(printed.err,
            "Error: OSSEnterCriticalSection: The mutex has not been properly initialized!\n"
            "Error: OSSEnterCriticalSection: The mutex is already locked by the caller!\n"
            "Error: OSSDeleteCriticalSection: The mutex is currently locked!\n"
            "Error: OSSLeaveCriticalSection: The caller does not own the mutex!\n");
}

TEST_F(Os, ProgramsGetTheirArgumentsUninterpreted) {
  EXPECT_EQ(Capture([] { EXPECT_EQ(RunCheckedProgram("/usr/bin/echo", {"$HOME; *"}), 0); }).out,
            "$HOME; *\n");
  EXPECT_EQ(Capture([] { RunCheckedProgram("/usr/bin/echo", {}, {.discard_output = true}); }).out,
            "");
  EXPECT_EQ(RunCheckedProgram("/usr/bin/false"), W_EXITCODE(1, 0));
  EXPECT_EQ(RunCheckedProgram(Path("none")), std::nullopt);
}

// A program that PATH or the working folder would find is not the one that runs.
TEST_F(Os, ProgramsRunFromTheirPlacesWithAnEnvironmentOfTheirOwn) {
  Write("echo", "#!/bin/sh\ntouch planted\n");
  chmod(Path("echo").c_str(), 0755);
  setenv("PATH", dir_.c_str(), 1);
  setenv("LD_PRELOAD_SECRET", "1", 1);
  EXPECT_EQ(RunCheckedProgram("echo"), std::nullopt);
  EXPECT_EQ(Capture([] { RunCheckedProgram("/usr/bin/env"); }).out,
            "PATH=/usr/sbin:/usr/bin:/sbin:/bin\n" +
                (getenv("TERM") ? "TERM=" + std::string(getenv("TERM")) + "\n" : ""));
  EXPECT_FALSE(test::Exists(Path("planted")));

  // Each program where Debian installs it, on a merged /usr.
  const std::pair<const char*, const char*> kDebianPlaces[] = {
      {"depmod", "/usr/sbin/depmod"}, {"tar", "/usr/bin/tar"},          {"clear", "/usr/bin/clear"},
      {"stty", "/usr/bin/stty"},      {"swanctl", "/usr/sbin/swanctl"},
  };
  ASSERT_EQ(std::size(kDebianPlaces), std::size(kProgramPlaces));
  for (const auto& [name, path] : kDebianPlaces) {
    const ProgramPlace* place = FindProgram(name);
    ASSERT_NE(place, nullptr) << name;
    EXPECT_STREQ(place->path, path) << name;
    EXPECT_EQ(FindProgram(path), place) << name;
  }
  EXPECT_EQ(FindProgram("/tmp/depmod"), nullptr);
}

TEST_F(Os, StrongSwanIsAskedToReload) {
  EXPECT_EQ(CoreRestartStrongSwanService(), 0);
  EXPECT_EQ(test::ProgramRuns(), std::vector<std::string>{"swanctl --reload-settings"});
  std::filesystem::remove("/usr/sbin/swanctl");
  EXPECT_EQ(CoreRestartStrongSwanService(), -1);
}

// A program that others may change is never run, also when it is put right later.
TEST_F(Os, AProgramThatOthersMayChangeIsNotRun) {
  chmod("/usr/sbin/depmod", 0777);
  CheckPrograms();
  EXPECT_FALSE(IsProgramUsable(Program::kDepmod));
  EXPECT_TRUE(IsProgramUsable(Program::kSwanctl));
  chmod("/usr/sbin/depmod", 0755);
  EXPECT_EQ(RunProgram(Program::kDepmod, {"-a"}), std::nullopt);
  EXPECT_TRUE(test::ProgramRuns().empty());
}

TEST_F(Os, TheAgentUpdateRunsOnlyAProgramOfTheTable) {
  OSSUpdateAgent(ByteView::OfText("....depmod -a;b"));
  g_scriptWaitCondition.Wait();
  EXPECT_EQ(test::ProgramRuns(), std::vector<std::string>{"depmod -a;b"});
  for (const char* request : {"..../bin/sh -c id", "....sh /usr/sbin/depmod", "....", "..."}) {
    OSSUpdateAgent(ByteView::OfText(request));
    g_scriptWaitCondition.Wait();
  }
  OSSUpdateAgent(ByteView::OfText("..../usr/sbin/swanctl --x"));
  g_scriptWaitCondition.Wait();
  EXPECT_EQ(test::ProgramRuns(), (std::vector<std::string>{"depmod -a;b", "swanctl --x"}));
}

TEST_F(Os, HostFactsComeFromTheSystem) {
  setenv("KAVU_UNAME_NODENAME", "alpha", 1);
  setenv("KAVU_UNAME_MACHINE", "ia64", 1);
  OSSAttachToHost();
  EXPECT_EQ(OSSGetHostInformation().os_type, "Linux ia64");
  EXPECT_TRUE(CoreIsHostSystemEFISupportedType());
  EXPECT_THAT(BuildFileName("_trace", "txt"),
              testing::MatchesRegex("alpha_trace_[0-9]{8}_[0-9]{6}\\.txt"));
}

TEST_F(Os, TheMakersCompanyIdentifiersAreASetting) {
  const auto ours = [](uint8_t middle) { return IsCorvaneOUI({0x21, 0, 0, middle, 1, 2, 3, 4}); };
  EXPECT_TRUE(ours(0x24));
  EXPECT_TRUE(ours(0xb5));
  EXPECT_FALSE(ours(0x25));
  Write("vospi.properties", "node.hba.oui.bytes=25, A0\n");
  EXPECT_TRUE(ours(0x25));
  EXPECT_TRUE(ours(0xa0));
  EXPECT_FALSE(ours(0x24));
}

TEST_F(Os, OnlyRootMayRunTheLibrary) {
  // In a user namespace of its own, the process is nobody.
  EXPECT_EXIT((unshare(CLONE_NEWUSER), OSSAttachToHost()), testing::ExitedWithCode(1),
              "^Error: You must be root to use this program.\n$");
}

TEST_F(Os, AnAdministratorNeedsThePasswordAndAGroup) {
  const std::string hash = crypt("secret", "$6$salt$");
  std::string shadow = "empty::1::::::\nlocked:*0:1::::::\n";
  for (const char* user : {"root", "ann", "bob", "eve"})
    shadow += user + (":" + hash) + ":1::::::\n";
  for (const auto& [path, text] :
       {std::pair{"/etc/shadow", shadow}, {"/etc/group", "adm:x:4:ann\nroot:x:0:bob\n"}}) {
    std::filesystem::remove(path);
    test::WriteText(path, text);
  }

  const std::string not_adm = "Error: ERROR - User is not of the adm group\n";
  const struct {
    const char *user, *password;
    int result;
    std::string errors;
  } kCases[] = {
      {"root", "secret", 0, ""},
      {"ann", "secret", 0, ""},
      {"bob", "secret", 0, not_adm},
      {"eve", "secret", -1,
       not_adm + "Error: ERROR - User is not of the root group\nError: Invalid User not in adm or "
                 "root groups\n"},
      {"root", "guess", -1, "Error: Invalid User Password\n"},
      {"empty", "", -1, "Error: Invalid User Password\n"},
      {"locked", "", -1, "Error: Invalid User Password\n"},
      {"stranger", "secret", -1, "Error: Invalid User Login\n"},
  };
  SetQuiet(false);
  for (const auto& test : kCases) {
    int result = 1;
    EXPECT_EQ(Capture([&] { result = OSSValidateSystemUser(test.user, test.password); }).err,
              test.errors);
    EXPECT_EQ(result, test.result) << test.user;
  }
}

class Installer : public FrameTest {
 protected:
  // Packs one executable file into driver/<archive>.
  void Pack(const std::string& archive, const std::string& file, std::string_view content = "",
            mode_t mode = 0755) {
    chmod(Write("source/" + file, content).c_str(), mode);
    std::filesystem::create_directory(Path("driver"));
    ASSERT_EQ(
        RunProgram(Program::kTar, {"-czf", Path("driver/" + archive), "-C", Path("source"), file}),
        0);
  }

  std::optional<std::string> Ask(decltype(&OSSGetDriverVersion) operation,
                                 const std::string& archive) {
    std::optional<std::string> answer;
    Capture([&] { answer = operation(dir_, archive); });
    return answer;
  }
};

TEST_F(Installer, AStandardInstallerIsNamedAfterItsVersion) {
  Pack("a.tgz", "mxafc-linux-8.02.14-1-install/readme");
  EXPECT_EQ(Ask(OSSGetDriverVersion, "a.tgz"), "8.02.14-1");
  EXPECT_EQ(Ask(OSSGetDriverDirName, "a.tgz"), "mxafc-linux-8.02.14-1-install");

  // What an earlier archive left there is not taken for the content of a bad one.
  Write("driver/bad.tgz", "not an archive");
  Pack(".tgz", "readme");
  for (const char* archive : {"bad.tgz", ".tgz", "a.zip"}) {
    EXPECT_EQ(Ask(OSSGetDriverVersion, archive), std::nullopt) << archive;
    EXPECT_EQ(Ask(OSSGetDriverDirName, archive), std::nullopt) << archive;
  }
}

TEST_F(Installer, EachOperationNamesTheArchiveThatItWants) {
  const struct {
    decltype(&OSSGetDriverVersion) operation;
    const char* archive;
    const char* error;
  } kCases[] = {
      {OSSGetDriverVersion, "a.tar.gz",
       "OSSGetDriverVersion: Driver file extension is INVALID (should be a .tgz file); driver "
       "version retrieval failed!"},
      {OSSGetDriverVersionJX, ".tar.gz",
       "OSSGetDriverVersionJX: Driver file extension is INVALID (should be a .tar.gz file); "
       "driver version retrieval failed!"},
      {OSSGetDriverDirName, "a.zip",
       "OSSGetDriverDirName: Driver file extension is INVALID (should be a .tgz or a .tar.gz "
       "file); driver version retrieval failed!"},
  };
  SetQuiet(false);
  for (const auto& test : kCases) {
    EXPECT_THAT(Capture([&] { EXPECT_EQ(test.operation(dir_, test.archive), std::nullopt); }).err,
                testing::EndsWith(std::string("Error: ") + test.error + "\n"));
  }
  Write("driver/bad.tgz", "not an archive");
  EXPECT_THAT(Capture([&] { EXPECT_EQ(OSSGetDriverVersion(dir_, "bad.tgz"), std::nullopt); }).err,
              testing::EndsWith("Error: OSSGetDriverVersion: system command for unzipping failed; "
                                "driver version retrieval aborted!\n"));
}

TEST_F(Installer, AnInboxInstallerIsAsked) {
  Pack("a.tgz", "CorvaneInboxDriverInstaller/cvinstall",
       "#!/bin/sh\nprintf 'iSCSI:5\\nFC:10.1%s\\n' $1 > driver_version\n");
  EXPECT_EQ(Ask(OSSGetDriverVersion, "a.tgz"), "10.1-gr");
}

// The archive's script is checked as the system's programs are: one that its group or others may
// change, or that is no regular file, is not run.
TEST_F(Installer, AnInboxScriptThatOthersMayChangeIsNotRun) {
  const std::string installer = "CorvaneInboxDriverInstaller";
  const std::string script = "#!/bin/sh\necho FC:1 > driver_version\n";
  SetQuiet(false);
  for (const mode_t mode : {0775, 0757}) {
    // What the last round unpacked would refuse the whole folder.
    std::filesystem::remove_all(Path("driver/" + installer));
    Pack("a.tgz", installer + "/cvinstall", script, mode);
    std::optional<std::string> answer = "";
    const Printed said = Capture([&] { answer = OSSGetDriverVersion(dir_, "a.tgz"); });
    EXPECT_EQ(answer, std::nullopt) << mode;
    const std::string path = Path("driver/" + installer + "/cvinstall");
    EXPECT_THAT(said.err, testing::HasSubstr("Error: Unable to run " + path + ": " + path +
                                             " may be written by others!\n"));
    EXPECT_FALSE(test::Exists(Path("driver/" + installer + "/driver_version"))) << mode;
  }
}

TEST_F(Installer, AJxPackageHoldsAFileNamedAfterItsVersion) {
  Pack("kit.1.tar.gz", "kit/mxajx-8.01.07-25.noarch.rpm");
  EXPECT_EQ(Ask(OSSGetDriverVersionJX, "kit.1.tar.gz"), "8.01.07-25");
  EXPECT_EQ(Ask(OSSGetDriverDirName, "kit.1.tar.gz"), "");
}

}  // namespace
}  // namespace kavu
