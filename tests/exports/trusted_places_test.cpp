// Every place that the library finds by itself and reads as root has a case here that plants in
// it what another user could change, and sees it refused with its cause, nothing read from it. A
// place added to the library's list without a case fails.
#include <gmock/gmock.h>
#include <kavu/kavu.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "factory/factory_test.h"
#include "failover/store_files.h"
#include "frame/installer.h"
#include "frame/paths.h"
#include "frame/process.h"
#include "frame/trusted_path.h"
#include "persist/fixture.h"
#include "support/encryption.h"
#include "support/images/description.h"
#include "support/images/multiboot.h"
#include "vport/edif/config_path.h"
#include "vport/edif/requests.h"
#include "vport/edif/setters.h"
#include "vport/edif/views.h"

namespace kavu::test {
namespace {

namespace fs = std::filesystem;

// An ordinary user's id, which the sandbox maps when the tests run as the real root.
constexpr uid_t kOtherUser = 1000;
constexpr char kOthersWrite[] = "may be written by others";
constexpr char kAnotherOwner[] = "belongs to another user";
constexpr char kLinkOfAnother[] = "is a link of another user";

std::string Refusal(const char* place, const std::string& path, const std::string& culprit,
                    const std::string& reason) {
  return Format("The %s %s is not used: %s %s!", place, path.c_str(), culprit.c_str(),
                reason.c_str());
}

bool GiveAway(const std::string& path) { return lchown(path.c_str(), kOtherUser, kOtherUser) == 0; }

// Runs in `folder` as the working folder.
template <typename Action>
auto In(const std::string& folder, Action action) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  auto result = action();
  fs::current_path(before);
  return result;
}

// The installation directory, the default one among them: a file in it that anybody may write
// leaves it unread, and no command runs.
void PlantInInstallation() {
  const std::string exit_codes = InstalledFile("fcdrel-exitcodes.txt");
  WriteText(exit_codes, ReadText(exit_codes) + "999=PLANTED, Planted by another\n");
  chmod(exit_codes.c_str(), 0666);
  const Outcome run = RunHost("-ei");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.out, "");
  const std::string refusal =
      Refusal("installation directory", kDefaultInstallationDir, exit_codes, kOthersWrite);
  EXPECT_EQ(run.err, "Error: " + refusal + "\n");
  // Under -x, in one document whose status says so.
  for (const char* line : {"-ei -x", "-g -x", "-i all -x"}) {
    const Outcome document = RunHost(line);
    EXPECT_EQ(document.result, 1) << line;
    EXPECT_EQ(document.err, "Error: " + refusal + "\n") << line;
    EXPECT_EQ(Occurrences(document.out, "<Status>"), 1u) << line << document;
    EXPECT_TRUE(document.Says("<Status> 1 </Status>")) << line << document;
    EXPECT_EQ(Occurrences(document.out, "<ErrorMsg> " + refusal + " </ErrorMsg>"), 1u)
        << line << document;
    EXPECT_FALSE(document.Says("PLANTED")) << line << document;
  }
}

constexpr char kPepVersion[] = "HBA 2 (MXE2740): PEP board cfg version=1.2.3.0\n";

// A board's payload, under the working folder: a folder that others may write, or another user's
// folder in a sticky one, is refused by every command and export that looks for it.
void PlantPayload() {
  WriteBytes("fenno.bin", Multiboot(Generation::kFenno).Build());
  const std::string work = fs::absolute("work");
  const std::string board = work + "/x1077x0299";
  const std::string file = board + "/PEP27BC.dat";
  WriteText(file, PepFile(0x010A0000) + "\n");
  const std::string image = fs::absolute("fenno.bin");
  struct Plant {
    const char* what;
    std::function<bool()> plant;  // false when the box maps no other user
    std::string culprit;
    const char* reason;
  };
  const Plant kPlants[] = {
      {"a folder that anybody may write, in one that anybody may write",
       [&] {
         return chmod(work.c_str(), 0777) == 0 && chmod(board.c_str(), 0777) == 0 &&
                chmod(file.c_str(), 0666) == 0;
       },
       work, kOthersWrite},
      {"another user's folder in a sticky folder",
       [&] { return chmod(work.c_str(), 01777) == 0 && GiveAway(board) && GiveAway(file); }, board,
       kAnotherOwner},
  };
  for (const Plant& plant : kPlants) {
    SCOPED_TRACE(plant.what);
    if (!plant.plant()) continue;
    const std::string line =
        Refusal("payload file", "./x1077x0299/PEP27BC.dat", plant.culprit, plant.reason) + "\n";
    const Outcome one = In(work, [&] { return Factory("2 --ufc " + image + " -fnn"); });
    EXPECT_NE(one.result, 0);
    EXPECT_NE(one.result, 201);
    EXPECT_TRUE(one.Says(line)) << one;
    const Outcome all = In(work, [] { return Factory("all --pcld PEP27BC.dat -fnn"); });
    EXPECT_EQ(all.result, 211);
    EXPECT_TRUE(all.Says(line)) << all;
    // A host that names the installation has the working folder recorded.
    Discover();
    const Outcome exported = In(work, [] {
      KAVU_SetApplicationPath(kDefaultInstallationDir);
      return Capture([] { return KAVU_UpdatePEPBoardConfigFromFileToAllHBAs("PEP27BC.dat", 9); });
    });
    const std::string named = Refusal("payload file", file, plant.culprit, plant.reason) + "\n";
    EXPECT_EQ(exported.result, 211);
    EXPECT_TRUE(exported.Says(named)) << exported;
    const Outcome preload = In(work, [] {
      KAVU_SetApplicationPath(kDefaultInstallationDir);
      return Capture([] { return KAVU_UpdateFWPreloadTableFromFileToAllHBAs("PEP27BC.dat", 7); });
    });
    EXPECT_EQ(preload.result, 1);
    EXPECT_TRUE(preload.Says(named)) << preload;
    EXPECT_EQ(RunHost("-pcl 2 --version").out, kPepVersion);
    EXPECT_THAT(WrittenRegions(), IsEmpty());
    // Put right, the same file is taken.
    chmod(work.c_str(), 0755);
    chmod(board.c_str(), 0755);
    chmod(file.c_str(), 0644);
    lchown(board.c_str(), 0, 0);
    lchown(file.c_str(), 0, 0);
  }
  EXPECT_EQ(In(work, [] { return Factory("all --pcld PEP27BC.dat -fnn"); }).result, 211);
  EXPECT_EQ(RunHost("-pcl 2 --version").out, "HBA 2 (MXE2740): PEP board cfg version=1.10.0.0\n");
}

// auth-els.conf, in the folder that the settings name: neither shown nor written back, nor the
// daemon reloaded, when another user could change it or a link of his leads to it.
void PlantEDifConfig() {
  const std::string shared = fs::absolute("shared");
  const std::string file = shared + "/auth-els.conf";
  WriteText(file, kEDifSample);
  struct Plant {
    const char* what;
    std::function<bool()> plant;
    std::string culprit;
    const char* reason;
  };
  const Plant kPlants[] = {
      {"a file that anybody may write, in a folder that anybody may write",
       [&] { return chmod(shared.c_str(), 0777) == 0 && chmod(file.c_str(), 0666) == 0; }, shared,
       kOthersWrite},
      {"another user's link to a file of root's",
       [&] {
         chmod(shared.c_str(), 0755);
         fs::rename(file, shared + "/private.conf");
         chmod((shared + "/private.conf").c_str(), 0600);
         fs::create_symlink("private.conf", file);
         return GiveAway(file);
       },
       file, kLinkOfAnother},
  };
  for (const Plant& plant : kPlants) {
    SCOPED_TRACE(plant.what);
    if (!plant.plant()) continue;
    SetSetting("node.agent.edif.config.path", shared);
    StartMenus();
    EXPECT_EQ(DRELSetEDiffConfigPath(), 0);
    const std::string line =
        Refusal("encryption configuration", file, plant.culprit, plant.reason) + "\n";
    const Outcome shown = Capture([] {
      AddEConfigParametersList("--list", "rekey", "all");
      return DisplayEConfigAllRemoteGroups();
    });
    EXPECT_EQ(shown.out, line);
    EXPECT_NE(shown.result, 0);
    const Outcome edited = Capture([] {
      AddEConfigParametersList("--set", "-rekeytime", "43200");
      return CmdLineModifyEDifCfg();
    });
    EXPECT_EQ(edited.out, line);
    EXPECT_NE(edited.result, 0);
    EXPECT_EQ(ReadText(file), kEDifSample);
    EXPECT_THAT(ProgramRuns(), IsEmpty());
  }
}

// An image that the installation's control file names, found in a working folder that others may
// write: no port is written from it.
void PlantFlashImage() {
  const std::string work = fs::absolute("work");
  WriteBytes(work + "/new.bin", BuildImage("zolt version=10.1.0"));
  WriteText(InstalledFile("flashcfg.properties"),
            "0x02e2,0x1077,model,3.70,3.72,3.71,9.14.1,new.bin,100.1.0\n");
  chmod(work.c_str(), 0777);
  ForgetDeviceCalls();
  const Outcome run = In(work, [] { return RunHost("-b all -op 1"); });
  EXPECT_NE(run.result, 0);
  EXPECT_TRUE(run.Says(Refusal("flash image", "new.bin", work, kOthersWrite) + "\n")) << run;
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), IsEmpty());
  // A control file that the user names is his, and so is what it names.
  WriteText(work + "/mine.txt", ReadText(InstalledFile("flashcfg.properties")));
  EXPECT_EQ(In(work, [] { return RunHost("-b all -op 1 -src mine.txt"); }).result, 0);
  chmod(work.c_str(), 0755);
}

constexpr char kAgentFile[] = "/etc/agent.properties";
constexpr char kPortKey[] =
    "adapter.wwnn.20-00-00-24-FF-00-01-01.wwpn.21-00-00-24-FF-00-01-01.name";

// What a planted file is, to see that nothing was written over it.
struct Stamp {
  std::string text;
  uid_t owner;
  mode_t mode;
  bool operator==(const Stamp&) const = default;
};
Stamp StampOf(const std::string& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return {ReadText(path), status.st_uid, status.st_mode & 07777};
}

std::string RefusalLine(const char* place, const std::string& path, const std::string& culprit,
                        const std::string& reason) {
  return "Error: " + Refusal(place, path, culprit, reason) + "\n";
}

// Every file of the driver's store, as the store itself lists them: one that anybody may write, or
// that another user owns, fails the reports and the changes that would read it, and stays as it
// was; so does the store when a folder above it is one that anybody may write.
void PlantDriverFile() {
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  bool first = true;
  for (const StoreFile& file : StoreFiles()) {
    SCOPED_TRACE(file.path);
    const bool missing = !fs::exists(file.path);
    fs::create_directories(fs::path(file.path).parent_path());
    if (missing) WriteText(file.path, "options mxa2xxx ConfigRequired=1\n");
    const Stamp before = StampOf(file.path);
    // Each file is looked at by the same check on every road into the store: every road for the
    // first, and a report and a change for each.
    std::vector<const char*> commands = {"-p 0 view", "-p 0 bind all"};
    if (first) commands.insert(commands.end(), {"-fg 0 view", "-fs 0 PN 1", "-p 0 view -x"});
    for (const bool of_another : {false, true}) {
      if (of_another && !(first && GiveAway(file.path))) continue;
      if (!of_another) chmod(file.path.c_str(), 0666);
      const Stamp planted = StampOf(file.path);
      const std::string line = RefusalLine("driver file", file.path, fs::canonical(file.path),
                                           of_another ? kAnotherOwner : kOthersWrite);
      for (const char* command : commands) {
        const Outcome run = RunHost(command);
        EXPECT_NE(run.result, 0) << command << run;
        EXPECT_EQ(Occurrences(run.err, line), 1u) << command << run;
        EXPECT_FALSE(run.Says("have been saved")) << command << run;
        EXPECT_FALSE(run.Says("Yes")) << command << run;
        EXPECT_EQ(StampOf(file.path), planted) << command;
      }
      lchown(file.path.c_str(), before.owner, 0);
      chmod(file.path.c_str(), before.mode);
    }
    if (missing) fs::remove(file.path);
    first = false;
  }
  EXPECT_EQ(BoundIds(), "- - 7");
  const std::string store = Store();
  fs::create_directories("/etc/kavu-conf");
  chmod("/etc", 0777);
  const Outcome view = RunHost("-fg 0 view");
  const Outcome bind = RunHost("-p 0 bind all");
  const Outcome store_check = Capture([] { return IsStoreTrusted() ? 0 : 1; });
  chmod("/etc", 0755);
  // A command meets agent.properties first, which the same folder refuses.
  for (const Outcome& run : {view, bind}) {
    EXPECT_NE(run.result, 0) << run;
    EXPECT_THAT(run.err, testing::HasSubstr(
                             Refusal("agent settings file", kAgentFile, "/etc", kOthersWrite)))
        << run;
  }
  EXPECT_EQ(store_check.result, 1) << store_check;
  EXPECT_THAT(store_check.err, testing::HasSubstr(Refusal("driver file", StoreFiles().front().path,
                                                          "/etc", kOthersWrite)));
  EXPECT_EQ(Store(), store);
}

// /etc/agent.properties of another user, or that anybody may write, is neither read nor rewritten,
// nor copied into the installation: its alias is not shown, a change fails, and both files stay.
void PlantAgentSettings() {
  const std::string copy = InstalledFile("agent.properties");
  WriteText(copy, "kept=1\n");
  for (const bool of_another : {false, true}) {
    SCOPED_TRACE(of_another ? "another user's" : "anybody's");
    WriteText(kAgentFile, std::string(kPortKey) + "=planted\n");
    if (of_another && !GiveAway(kAgentFile)) continue;
    chmod(kAgentFile, of_another ? 0644 : 0666);
    const Stamp planted = StampOf(kAgentFile);
    const std::string line = RefusalLine("agent settings file", kAgentFile, kAgentFile,
                                         of_another ? kAnotherOwner : kOthersWrite);
    // The reports that show aliases show them as Unknown, and fail.
    for (const char* view : {"-pa 1 view", "-ha 0 view", "-pa 1 view -x", "-i 1"}) {
      const Outcome shown = RunHost(view);
      EXPECT_NE(shown.result, 0) << view << shown;
      EXPECT_FALSE(shown.Says("planted")) << view << shown;
      EXPECT_EQ(Occurrences(shown.err, line), 1u) << view << shown;
    }
    EXPECT_THAT(RunHost("-pa 1 view -x").out,
                testing::HasSubstr(Refusal("agent settings file", kAgentFile, kAgentFile,
                                           of_another ? kAnotherOwner : kOthersWrite)));
    // A command that reads the core's settings from it refuses: in text, and in its one document,
    // whose failed status names the file.
    const std::string error_message = "<ErrorMsg> " +
                                      Refusal("agent settings file", kAgentFile, kAgentFile,
                                              of_another ? kAnotherOwner : kOthersWrite) +
                                      " </ErrorMsg>";
    for (const char* core_reader : {"-g", "-i 0", "-g -x", "-i 0 -x", "-fg 0 view -x"}) {
      const Outcome run = RunHost(core_reader);
      EXPECT_NE(run.result, 0) << core_reader << run;
      EXPECT_EQ(Occurrences(run.err, line), 1u) << core_reader << run;
      if (!std::string_view(core_reader).ends_with("-x")) continue;
      EXPECT_EQ(Occurrences(run.out, "<Status>"), 1u) << core_reader << run;
      EXPECT_FALSE(run.Says("<Status> 0 </Status>")) << core_reader << run;
      EXPECT_EQ(Occurrences(run.out, error_message), 1u) << core_reader << run;
    }
    // Nor do the menus start on them.
    const Outcome menus = RunHost("");
    EXPECT_EQ(menus.result, 1) << menus;
    EXPECT_EQ(Occurrences(menus.err, line), 1u) << menus;
    EXPECT_FALSE(menus.Says("Main Menu")) << menus;
    // The version reads no settings of the core.
    EXPECT_EQ(RunHost("-v").result, 0);
    for (const char* change : {"-ha 0 rackA", "-pa 1 fabB"}) {
      const Outcome run = RunHost(change);
      EXPECT_NE(run.result, 0) << change << run;
      EXPECT_EQ(Occurrences(run.err, line), 1u) << change << run;
      EXPECT_FALSE(run.Says("Update completed")) << change << run;
    }
    EXPECT_EQ(StampOf(kAgentFile), planted);
    EXPECT_EQ(ReadText(copy), "kept=1\n");
    fs::remove(kAgentFile);
  }
  EXPECT_EQ(RunHost("-pa 1 fabB").result, 0);
  EXPECT_EQ(ReadText(kAgentFile), std::string(kPortKey) + "=fabB\n");
  EXPECT_EQ(ReadText(copy), ReadText(kAgentFile));
}

// Each program of the table, another user's or in a folder that anybody may write, is not run, and
// the line says which and why; the driver's options do not change without a trusted depmod.
void PlantProgram() {
  for (const ProgramPlace& place : kProgramPlaces) {
    SCOPED_TRACE(place.path);
    const std::string folder = fs::path(place.path).parent_path();
    struct stat before {};
    ASSERT_EQ(stat(place.path, &before), 0);
    const struct {
      std::function<bool()> plant;
      std::string culprit;
      const char* reason;
    } kCases[] = {
        {[&] { return GiveAway(place.path); }, place.path, "belongs to another user"},
        {[&] { return chmod(place.path, 0757) == 0; }, place.path, "may be written by others"},
        {[&] { return chmod(folder.c_str(), 0777) == 0; }, folder, "may be written by others"},
    };
    for (const auto& [plant, culprit, reason] : kCases) {
      if (!plant()) continue;
      const Outcome run = Capture([&] { return RunCheckedProgram(place.path).has_value(); });
      lchown(place.path, before.st_uid, before.st_gid);
      chmod(place.path, before.st_mode & 07777);
      chmod(folder.c_str(), 0755);
      EXPECT_EQ(run.result, 0) << culprit;
      EXPECT_EQ(run.err, "Error: Unable to run " + std::string(place.path) + ": " + culprit + " " +
                             reason + "!\n");
    }
    EXPECT_TRUE(ProgramRuns().empty());
  }
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const std::string store = Store();
  const size_t runs = ProgramRuns().size();
  chmod("/usr/sbin", 0777);
  const Outcome run = RunHost("-fs 0 PN 1");
  chmod("/usr/sbin", 0755);
  EXPECT_NE(run.result, 0) << run;
  EXPECT_EQ(Occurrences(run.err,
                        "Error: Unable to run /usr/sbin/depmod: /usr/sbin may be written "
                        "by others!\n"),
            1u)
      << run;
  EXPECT_EQ(ProgramRuns().size(), runs);
  EXPECT_EQ(Store(), store);
}

// An undo file as a killed store update leaves it, in /etc while anybody may write /etc: it is not
// applied at start-up nor by a change, and stays, as does the store.
void PlantStoreUndo() {
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const std::string store = Store();
  const std::string conf = StoreFiles().front().path;
  constexpr char kUndoFile[] = "/etc/.kavu.store.undo";
  const std::string undo = "kavu store undo 1\n" + conf + "\n644 7\nplanted";
  WriteText(kUndoFile, undo);
  chmod(kUndoFile, 0600);
  const std::string line =
      "Error: /etc/.kavu.store.undo is not applied: /etc may be written by others. It is kept, "
      "and the persistent storage of the driver is not changed until it is removed.\n";
  chmod("/etc", 0777);
  const Outcome start = RunHost("-p 0 view");
  chmod("/etc", 0755);
  EXPECT_EQ(Occurrences(start.err, line), 1u) << start;
  EXPECT_EQ(Store(), store);
  EXPECT_EQ(ReadText(kUndoFile), undo);
  // Put right, it is what a killed update left, and is put back.
  EXPECT_EQ(RunHost("-p 0 view").result, 0);
  EXPECT_EQ(ReadText(conf), "planted");
  EXPECT_FALSE(Exists(kUndoFile));
}

// A folder of driver installer archives that another user could change, or an archive of his in
// it: root unpacks nothing from it, and runs nothing of it.
void PlantDriverInstaller() {
  const std::string base = fs::absolute("base");
  const std::string driver = base + "/driver";
  const std::string archive = driver + "/a.tgz";
  const std::string installer = "CorvaneInboxDriverInstaller";
  WriteText(base + "/source/" + installer + "/cvinstall",
            "#!/bin/sh\necho FC:1 > driver_version\n");
  chmod((base + "/source/" + installer + "/cvinstall").c_str(), 0755);
  fs::create_directories(driver);
  ASSERT_EQ(RunProgram(Program::kTar, {"-czf", archive, "-C", base + "/source", installer}), 0);
  const struct {
    const char* what;
    std::function<bool()> plant;
    std::string culprit;
    const char* reason;
  } kCases[] = {
      {"a folder that anybody may write", [&] { return chmod(driver.c_str(), 0777) == 0; }, driver,
       kOthersWrite},
      {"another user's archive", [&] { return GiveAway(archive); }, archive, kAnotherOwner},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.what);
    if (!each.plant()) continue;
    for (const auto operation : {OSSGetDriverVersion, OSSGetDriverDirName}) {
      std::optional<std::string> answer = "";
      const Outcome said = Capture([&] {
        answer = operation(base, "a.tgz");
        return 0;
      });
      EXPECT_EQ(answer, std::nullopt);
      EXPECT_TRUE(said.err.ends_with(
          ": " + Refusal("driver installer folder", driver, each.culprit, each.reason) + "\n"))
          << said;
      EXPECT_FALSE(fs::exists(driver + "/" + installer)) << said;
    }
    EXPECT_THAT(ProgramRuns(), IsEmpty());
    chmod(driver.c_str(), 0755);
    lchown(archive.c_str(), 0, 0);
  }
  // Put right, it is unpacked and its script asked.
  std::optional<std::string> answer;
  Capture([&] {
    answer = OSSGetDriverVersion(base, "a.tgz");
    return 0;
  });
  EXPECT_EQ(answer, "1");
}

const std::map<Place, std::function<void()>> kPlantings = {
    {Place::kInstallation, PlantInInstallation},
    {Place::kPayload, PlantPayload},
    {Place::kEDifConfig, PlantEDifConfig},
    {Place::kFlashImage, PlantFlashImage},
    {Place::kAgentSettings, PlantAgentSettings},
    {Place::kDriverFile, PlantDriverFile},
    {Place::kProgram, PlantProgram},
    {Place::kDriverInstaller, PlantDriverInstaller},
    {Place::kStoreUndo, PlantStoreUndo},
};

class TrustedPlaces : public testing::TestWithParam<PlaceRule> {};

TEST_P(TrustedPlaces, RefuseWhatAnotherUserCouldChange) {
  const auto planting = kPlantings.find(GetParam().place);
  ASSERT_NE(planting, kPlantings.end()) << "nothing is planted in the " << GetParam().name;
  planting->second();
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, TrustedPlaces, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<PlaceRule>& info) {
                           std::string name = info.param.name;
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace kavu::test
