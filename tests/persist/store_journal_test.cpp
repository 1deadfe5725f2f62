// The undo file of the store is the store's alone: only what its own updates write is applied, a
// live update's is left to it, and what a failed update refused stays where it stands.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include "cli/command_line.h"
#include "failover/file_changes.h"
#include "fixture.h"
#include "support/interrupt.h"

namespace kavu::test {
namespace {

constexpr char kUndoFile[] = "/etc/.kavu.store.undo";
constexpr char kConf[] = "/etc/mxa2xxx.conf";
constexpr char kBackup[] = "/etc/mxa2xxx.conf.bak";
constexpr char kOutside[] = "/some/file";

std::string Refusal(const std::string& reason) {
  return "Error: /etc/.kavu.store.undo is not applied: " + reason +
         ". It is kept, and the persistent storage of the driver is not changed until it is "
         "removed.\n";
}

// An undo file as an update writes it: each file with "<mode> <size>" and its bytes, or "-".
struct Former {
  std::string path;
  std::optional<std::string> content;
};
std::string UndoText(const std::vector<Former>& files) {
  std::string text = "kavu store undo 1\n";
  for (const auto& [path, content] : files) {
    text += path + "\n";
    text += content ? Format("644 %zu\n", content->size()) + *content : "-\n";
  }
  return text;
}
void PlantUndoFile(const std::string& text, mode_t mode = 0600) {
  WriteText(kUndoFile, text);
  chmod(kUndoFile, mode);
}

bool IsLink(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// What stands at the undo file's name, as a text to compare.
std::string WhatStands(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return "nothing";
  if (S_ISLNK(status.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
  if (!S_ISREG(status.st_mode)) return Format("type %o", status.st_mode & S_IFMT);
  return ReadText(path);
}

// Nothing that is not as the store's own updates write it is applied, whatever it names; it stays,
// is named with its reason at start-up and at every store change, and blocks every store change.
TEST(StoreJournal, AnUndoFileThatIsNotTheStoresOwnIsNeverApplied) {
  const std::string outside = UndoText({{kOutside, "PWNED"}});
  const std::string cut = UndoText({{kConf, "old text"}});
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string reason;
  } kCases[] = {
      {"a file outside the store", [&] { PlantUndoFile(outside); },
       "it names a file that is not one of the store"},
      {"a removal outside the store",
       [&] {
         PlantUndoFile(UndoText({{kOutside, std::nullopt}}));
       },
       "it names a file that is not one of the store"},
      {"a way out of the store",
       [&] {
         PlantUndoFile(UndoText({{"/etc/../some/file", std::nullopt}}));
       },
       "it names a file that is not one of the store"},
      {"a store file and one outside",
       [&] {
         PlantUndoFile(UndoText({{kConf, "old"}, {kOutside, "PWNED"}}));
       },
       "it names a file that is not one of the store"},
      {"readable by others", [&] { PlantUndoFile(outside, 0644); }, "its mode is 0644, not 0600"},
      {"a link",
       [&] {
         PlantUndoFile(UndoText({{kConf, "old"}}));
         std::filesystem::rename(kUndoFile, "/etc/undo");
         symlink("/etc/undo", kUndoFile);
       },
       "it is a symbolic link"},
      {"a dangling link", [&] { symlink("/etc/nowhere", kUndoFile); }, "it is a symbolic link"},
      {"a pipe", [&] { mkfifo(kUndoFile, 0600); }, "it is not a regular file"},
      {"a folder", [&] { mkdir(kUndoFile, 0700); }, "it is not a regular file"},
      {"empty", [&] { PlantUndoFile(""); }, "it is damaged"},
      {"garbage", [&] { PlantUndoFile(Repeated("\x9f\x01garbage\n", 400)); }, "it is damaged"},
      {"cut", [&] { PlantUndoFile(cut.substr(0, cut.size() - 2)); }, "it is damaged"},
      {"a size beyond the file's",
       [&] {
         PlantUndoFile(UndoText({{kConf, std::string(300'000, 'x')}}));
       },
       "it is damaged"},
      {"larger than the store",
       [&] {
         PlantUndoFile(UndoText({{kConf, "old"}}));
         truncate(kUndoFile, 100'000'000);
       },
       "it is larger than the files of the store"},
      // Far below the most that the files' readers take, and above what these files could make.
      {"larger than the store as it stands",
       [&] {
         PlantUndoFile(UndoText({{kConf, "old"}}));
         truncate(kUndoFile, 24'000'000);
       },
       "it is larger than the files of the store"},
  };
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const std::string store = Store();
  for (const auto& [what, plant, reason] : kCases) {
    SCOPED_TRACE(what);
    WriteText(kOutside, "original");
    std::filesystem::remove_all("/etc/undo");
    plant();
    const std::string planted = WhatStands(kUndoFile);

    const Outcome start = RunHost("-i 0");
    EXPECT_EQ(start.result, 0) << start;
    EXPECT_EQ(Occurrences(start.err, Refusal(reason)), 1u) << start;
    const Outcome change = RunHost("-p 0 bind all");
    EXPECT_NE(change.result, 0) << change;
    // Once at start-up, once for the change.
    EXPECT_EQ(Occurrences(change.err, Refusal(reason)), 2u) << change;
    EXPECT_FALSE(change.Says("have been saved")) << change;

    EXPECT_EQ(ReadText(kOutside), "original");
    EXPECT_EQ(Store(), store);
    EXPECT_EQ(WhatStands(kUndoFile), planted);
    std::filesystem::remove_all(kUndoFile);
  }
}

// What a killed update left is put back, at start-up or at the next store update, which then goes
// on; and a removal it notes takes only the regular file that the update made.
TEST(StoreJournal, WhatAnEndedUpdateLeftIsPutBackBeforeTheStoreIsUsed) {
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const std::string store = Store();
  const std::string left = UndoText({{kConf, store}, {kBackup, std::nullopt}});

  WriteText(kConf, "half");
  WriteText(kBackup, "half");
  PlantUndoFile(left);
  EXPECT_EQ(RunHost("-i 0").err, "");
  EXPECT_EQ(Store(), store);
  EXPECT_FALSE(Exists(kBackup));
  EXPECT_FALSE(IsLink(kUndoFile) || Exists(kUndoFile));

  // Left after this process started: its own next update puts it back first.
  WriteText(kConf, "half");
  PlantUndoFile(left);
  {
    StoreUpdateScope update;
    EXPECT_EQ(ReadText(kConf), store);
    EXPECT_FALSE(Exists(kUndoFile));
    FileChanges changes;
    EXPECT_TRUE(ReplaceStoreFile(kConf, ByteView::OfText("new"), changes));
    update.Keep();
  }
  EXPECT_EQ(ReadText(kConf), "new");
  EXPECT_FALSE(Exists(kUndoFile));

  // A link planted where the update had made nothing is not the update's to remove.
  WriteText(kConf, "half");
  symlink("/etc/nowhere", kBackup);
  PlantUndoFile(left);
  EXPECT_EQ(RunHost("-i 0").result, 0);
  EXPECT_EQ(Store(), store);
  EXPECT_TRUE(IsLink(kBackup));
}

// Within this process: an update notes each file once, a write outside any update is one of its
// own and is refused as long as an undo file is refused, and an update removes no undo file that it
// did not write.
TEST(StoreJournal, TheUndoFileIsWrittenAndRemovedByItsOwnUpdateAlone) {
  WriteText(kConf, "old");
  {
    StoreUpdateScope update;
    FileChanges changes;
    for (const char* text : {"one", "two", "three"}) {
      ASSERT_TRUE(ReplaceStoreFile(kConf, ByteView::OfText(text), changes));
    }
    EXPECT_EQ(ReadText(kUndoFile), UndoText({{kConf, "old"}}));
  }
  EXPECT_EQ(ReadText(kConf), "old");

  PlantUndoFile(UndoText({{kOutside, "PWNED"}}));
  FileChanges changes;
  const Outcome lone =
      Capture([&] { return ReplaceStoreFile(kConf, ByteView::OfText("new"), changes) ? 0 : 1; });
  EXPECT_EQ(lone.result, 1);
  EXPECT_EQ(lone.err, Refusal("it names a file that is not one of the store"));
  EXPECT_EQ(ReadText(kConf), "old");
  unlink(kUndoFile);

  {
    StoreUpdateScope update;
    symlink("/etc/nowhere", kUndoFile);
    EXPECT_FALSE(
        Capture([&] { return ReplaceStoreFile(kConf, ByteView::OfText("new"), changes); }).result);
  }
  EXPECT_TRUE(IsLink(kUndoFile));
  EXPECT_EQ(ReadText(kConf), "old");
  unlink(kUndoFile);

  // A kernel release that leads out of the store's folders does not take a file there with it.
  setenv("KAVU_UNAME_RELEASE", "x/../../../../some", 1);
  const std::string module =
      "/lib/modules/x/../../../../some/kernel/drivers/scsi/mxa2xxx/mxa2xxx_conf.ko";
  PlantUndoFile(UndoText({{module, "PWNED"}}));
  const Outcome start = Capture([] { return UndoUnfinishedStoreUpdate() ? 0 : 1; });
  unsetenv("KAVU_UNAME_RELEASE");
  EXPECT_EQ(start.result, 1);
  EXPECT_EQ(start.err, Refusal("it names a file that is not one of the store"));
  EXPECT_FALSE(Exists("/some/kernel/drivers/scsi/mxa2xxx/mxa2xxx_conf.ko"));
}

// A failed update removes only what it made: a link, pipe or folder that it refused to write stays.
TEST(StoreJournal, WhatAFailedUpdateRefusedStaysAsItWas) {
  const struct {
    const char* path;
    std::function<void(const char*)> plant;
    std::string line;  // the writer's, once
  } kCases[] = {
      {kBackup, [](const char* path) { symlink("/etc/nowhere", path); },
       "Error: /etc/mxa2xxx.conf.bak is a symbolic link and is not written through.\n"},
      {kConf, [](const char* path) { symlink("/etc/nowhere", path); },
       "Error: /etc/mxa2xxx.conf is a symbolic link and is not written through.\n"},
      {kBackup, [](const char* path) { mkfifo(path, 0644); },
       "Error: /etc/mxa2xxx.conf.bak is not a regular file and is not written to.\n"},
      {kConf, [](const char* path) { mkfifo(path, 0644); },
       "Error: /etc/mxa2xxx.conf is not a regular file and is not written to.\n"},
      {kConf, [](const char* path) { mkdir(path, 0755); },
       "Error: /etc/mxa2xxx.conf is not a regular file and is not written to.\n"},
  };
  UseDisks();
  for (const auto& [path, plant, line] : kCases) {
    SCOPED_TRACE(line);
    Do("-p 0" + Binding(3, 7));
    std::filesystem::remove_all(path);
    plant(path);
    const std::string planted = WhatStands(path);
    const std::string options = OptionsFile();
    const Outcome run = RunHost("-p 0 bind all");
    EXPECT_NE(run.result, 0) << run;
    EXPECT_EQ(Occurrences(run.err, line), 1u) << run;
    EXPECT_FALSE(run.Says("have been saved")) << run;
    EXPECT_EQ(WhatStands(path), planted);
    EXPECT_EQ(OptionsFile(), options);
    EXPECT_FALSE(IsLink(kUndoFile) || Exists(kUndoFile));
    std::filesystem::remove_all(path);
  }
  // The undo file's own name.
  Do("-p 0" + Binding(3, 7));
  const std::string store = Store();
  symlink("/etc/nowhere", kUndoFile);
  const Outcome run = RunHost("-p 0 bind all");
  EXPECT_NE(run.result, 0) << run;
  EXPECT_EQ(Store(), store);
  EXPECT_TRUE(IsLink(kUndoFile));
}

// The options file that is the first to stand is not passed over, nor written through, nor told
// of at each of a command's reads; a change that needed it fails.
TEST(StoreJournal, AnOptionsFileThatIsNoRegularFileFailsTheChangeOnce) {
  constexpr char kOptions[] = "/etc/modprobe.conf";
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string line;
  } kCases[] = {
      {"pipe", [&] { mkfifo(kOptions, 0644); },
       "Error: /etc/modprobe.conf is not a regular file and is not written to.\n"},
      {"folder", [&] { mkdir(kOptions, 0755); },
       "Error: /etc/modprobe.conf is not a regular file and is not written to.\n"},
      {"dangling link", [&] { symlink("/etc/nowhere", kOptions); },
       "Error: /etc/modprobe.conf is a symbolic link and is not written through.\n"},
      {"link",
       [&] {
         WriteText("/etc/real.conf", "options mxa2xxx ConfigRequired=1\n");
         symlink("/etc/real.conf", kOptions);
       },
       "Error: /etc/modprobe.conf is a symbolic link and is not written through.\n"},
      {"too large", [&] { WriteText(kOptions, std::string(1 << 20, '#') + "\n"); },
       "Error: /etc/modprobe.conf is no regular text file of a usual size, and is not read.\n"},
  };
  UseDisks();
  Do("-g");
  WriteText("/etc/modules.conf", "options mxa2xxx ConfigRequired=0\n");  // not to stand in
  const std::string store = Store();
  for (const auto& [what, plant, line] : kCases) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(kOptions);
    plant();
    const Outcome bind = RunHost("-p 0 bind all");
    EXPECT_NE(bind.result, 0) << bind;
    EXPECT_EQ(Occurrences(bind.err, line), 1u) << bind;
    EXPECT_FALSE(bind.Says("have been saved")) << bind;
    EXPECT_EQ(Store(), store);
    const Outcome view = RunHost("-fg 0 view");
    EXPECT_NE(view.result, 0) << view;
    EXPECT_EQ(Occurrences(view.err, line), 1u) << view;
    EXPECT_EQ(ReadText("/etc/modules.conf"), "options mxa2xxx ConfigRequired=0\n");
  }
}

// A child of this process runs `line` and stops itself at its `nth` sync of a file. False when the
// line ran to its end first.
constexpr int kRanToTheEnd = 77;
std::optional<pid_t> StoppedAtSync(const std::string& line, int nth) {
  const pid_t child = fork();
  if (child == 0) {
    close(STDIN_FILENO);
    RaiseInSync(SIGSTOP, nth);
    const int result = ProcessLine(line).result;
    _exit(result == 0 ? kRanToTheEnd : 1);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) return child;
  return std::nullopt;
}

// While one process is in a store update, another neither puts its undo file back at start-up nor
// changes the store: it waits, and gives up with a message. The first then ends its update whole.
TEST(StoreJournal, AnUpdateUnderWayBelongsToItsProcess) {
  constexpr char kLine[] = "-p 0 bind all";
  constexpr int kMostSyncs = 100;
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const std::string start = Store() + OptionsFile();
  Do(kLine);
  const std::string changed = Store() + OptionsFile();
  size_t mixed = 0;
  int nth = 1;
  for (; nth < kMostSyncs; ++nth) {
    SCOPED_TRACE(nth);
    Do("-p 0 unbind all");
    Do("-p 0" + Binding(3, 7));
    ASSERT_EQ(Store() + OptionsFile(), start);
    const std::optional<pid_t> first = StoppedAtSync(kLine, nth);
    if (!first) break;
    const std::string halfway = Store() + OptionsFile();
    if (Exists(kUndoFile)) mixed += halfway != start;

    const Outcome look = RunHost("-i 0");
    EXPECT_EQ(look.result, 0) << look;
    EXPECT_EQ(Store() + OptionsFile(), halfway);
    const Outcome second = RunHost("-p 0 unbind all");
    EXPECT_NE(second.result, 0) << second;
    EXPECT_THAT(second.err,
                testing::HasSubstr("Error: Another process is changing the persistent "
                                   "storage of the driver, which is not changed now.\n"))
        << second;
    EXPECT_EQ(Store() + OptionsFile(), halfway);

    kill(*first, SIGCONT);
    int status = 0;
    waitpid(*first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kRanToTheEnd) << status;
    EXPECT_EQ(Store() + OptionsFile(), changed);
    EXPECT_FALSE(Exists(kUndoFile));
  }
  EXPECT_LT(nth, kMostSyncs);
  EXPECT_GT(mixed, 0u);  // the store was stopped between two of its files
}

}  // namespace
}  // namespace kavu::test
