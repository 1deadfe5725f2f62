// The files that commands write, as a local user who may write to the folder would try them.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "support/box.h"
#include "support/run.h"

namespace kavu::test {
namespace {

namespace fs = std::filesystem;

// A folder that anybody may write to, and a file there that only root may read.
constexpr char kShared[] = "shared";
constexpr char kVictim[] = "shared/victim";

mode_t ModeOf(const std::string& path) {
  struct stat status = {};
  lstat(path.c_str(), &status);
  return status.st_mode & ALLPERMS;
}

struct Save {
  const char* line;
  const char* file;  // that the line writes
  mode_t created = 0644;
  const char* machine = "lab";
  bool says_file = true;  // the command's own message names the file
};

// A card whose ports hold a firmware dump and an MPI dump.
constexpr char kDumps[] = R"({"cards": [{"device": "0x2281", "ports": 2,
    "dump": {"size": 64}, "mpi_dump": {"size": 64}}]})";

const Save kSaves[] = {
    {"-o shared/out.txt -i 0", "shared/out.txt"},
    {"-r 0 save shared/nv", "shared/nv.dat"},
    {"-r 0 dump shared/nv", "shared/nv.bin"},
    {"-b 3 save shared/flash", "shared/flash"},
    {"-sp 0 save shared/board", "shared/board.dat"},
    {"-u 3 save shared/preload", "shared/preload.dat"},
    {"-i 0 --rclock", "MXE284FWA.bin"},
    {"-ha 0 x", "/etc/agent.properties", 0600, "lab", false},
    {"-dm 0 save shared/sfp.txt", "shared/sfp.txt"},
    {"-trace 0 shared/port0.trace", "shared/port0.trace"},
    {"-vfaboem 0 --rfd 0xBA shared/board.bin", "shared/board.bin", 0644, "lab", false},
    {"-fwdump 0 shared/dump.gz", "shared/dump.gz", 0644, kDumps},
    {"-mpidump 0 --save shared/mpi.bin", "shared/mpi.bin", 0644, kDumps},
    {"-cna 0 --savecfg shared/mpi.dat", "shared/mpi.dat", 0644, "converged"},
    {"-cna 1 --savebrdcfg shared/board.dat", "shared/board.dat", 0644, "converged"},
};

class Saves : public testing::TestWithParam<Save> {
 protected:
  void SetUp() override {
    UseMachine(GetParam().machine);
    fs::create_directory(kShared);
    chmod(kShared, 0777);
    WriteText(kVictim, "secret");
    chmod(kVictim, 0600);
  }
  const std::string file = GetParam().file;
};

TEST_P(Saves, RefuseALinkInPlaceOfTheirFile) {
  fs::create_symlink(fs::absolute(kVictim), file);
  const Outcome through = RunHost(GetParam().line);
  EXPECT_NE(through.result, 0) << through;
  // A file that the library finds by itself is not even read through a link into a folder that
  // anybody may write.
  const std::string refusal = file == "/etc/agent.properties"
                                  ? "Error: The agent settings file " + file +
                                        " is not used: " + fs::absolute(kShared).string() +
                                        " may be written by others!"
                                  : file + " is a symbolic link";
  EXPECT_THAT(through.err, testing::HasSubstr(refusal)) << through;
  EXPECT_EQ(ReadText(kVictim), "secret");
  EXPECT_EQ(ModeOf(kVictim), 0600U);

  fs::remove(file);
  fs::create_symlink(fs::absolute("shared/planted"), file);
  EXPECT_NE(RunHost(GetParam().line).result, 0);
  EXPECT_FALSE(fs::exists("shared/planted"));
  EXPECT_TRUE(fs::is_symlink(file));
}

// The file that was not written is named, with the reason, and nothing else is blamed.
TEST_P(Saves, SayWhichFileWasNotWrittenAndWhy) {
  fs::create_directories(file);
  const Outcome refused = RunHost(GetParam().line);
  EXPECT_NE(refused.result, 0) << refused;
  EXPECT_THAT(refused.err, testing::HasSubstr("Error: " + file + " is not a regular file"))
      << refused;
  if (GetParam().says_file) {
    EXPECT_THAT(refused.out, testing::HasSubstr(file)) << refused;
  }
  for (const char* blamed : {"template", "request of", "Failed to retrieve"}) {
    EXPECT_FALSE(refused.Says(blamed)) << refused;
  }
}

// A pipe would hand the bytes to whoever reads it, or stop the command until somebody does; a
// device does what its driver does with them.
TEST_P(Saves, RefuseAPipeOrADeviceInPlaceOfTheirFile) {
  ASSERT_EQ(mkfifo(file.c_str(), 0666), 0);
  const int reader = open(file.c_str(), O_RDONLY | O_NONBLOCK);
  const Outcome piped = RunHost(GetParam().line);
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0);
  close(reader);
  EXPECT_NE(piped.result, 0) << piped;
  EXPECT_THAT(piped.err, testing::HasSubstr(file + " is not a regular file")) << piped;
  EXPECT_FALSE(piped.Says("success")) << piped;
  EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo);
}

TEST_P(Saves, CreateTheirFileWithItsOwnModeNarrowedByTheUmask) {
  for (const mode_t mask : {0, 077, 027}) {
    fs::remove(file);
    const mode_t before = umask(mask);
    const Outcome saved = RunHost(GetParam().line);
    umask(before);
    EXPECT_EQ(saved.result, 0) << saved;
    EXPECT_EQ(ModeOf(file), GetParam().created & ~mask) << mask;
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, Saves, testing::ValuesIn(kSaves), [](const auto& save) {
  std::string name = save.param.line;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
});

// A file with a second name elsewhere, by a hard link, is refused where a command appends: the
// bytes would land in that file too.
TEST(AppendedFiles, RefuseAFileWithAnotherName) {
  constexpr std::pair<const char*, const char*> kAppends[] = {
      {"-o shared/out.txt -i 0", "shared/out.txt"},
      {"-fwdump 0 shared/dump.gz", "shared/dump.gz"},
      {"-fwdump 0 shared/dump.bin --type raw", "shared/dump.bin"},
  };
  UseMachine(kDumps);
  fs::create_directory(kShared);
  WriteText(kVictim, "secret");
  for (const auto& [line, file] : kAppends) {
    SCOPED_TRACE(line);
    ASSERT_EQ(link(kVictim, file), 0);
    const Outcome appended = RunHost(line);
    EXPECT_NE(appended.result, 0) << appended;
    EXPECT_EQ(appended.err,
              "Error: " + std::string(file) + " has more than one name and is not written to.\n")
        << appended;
    EXPECT_EQ(ReadText(kVictim), "secret");
  }
}

// `file` with the range of the line that starts with `label` made one that no reader accepts.
std::string Damaged(std::string file, const std::string& label) {
  const size_t line = file.find("\n" + label);
  EXPECT_NE(line, std::string::npos) << label;
  const size_t range = file.find('[', line);
  return file.replace(range, file.find(']', range) - range + 1, "[255-255]");
}

struct Failure {
  const char* line;
  const char* definitions;  // in the installation directory
  const char* label;        // of the line that is damaged there
  int result;
};

// A save that fails has written nothing: the file of an earlier save stays as it was.
TEST(FailedSaves, KeepTheOldFileAndLeaveNoOther) {
  const Failure failures[] = {
      {"-r 0 save S", "nvramdefs/x02e2/nvram20fc.dat", "Data rate", 15},
      {"-sp 3 save S", "nvramdefs/serdes_table.dat", "Reserved 10", 15},
      {"-u 3 save S", "nvramdefs/fwarea.dat", "Reserved 20", 15},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.line);
    WriteText("S.dat", "saved before");
    const std::string path = InstalledFile(failure.definitions);
    const std::string good = ReadText(path);
    WriteText(path, Damaged(good, failure.label));
    const Outcome failed = RunHost(failure.line);
    WriteText(path, good);
    EXPECT_EQ(failed.result, failure.result) << failed;
    // The installed file is the damaged one, and it is named; the file being saved is not blamed.
    EXPECT_TRUE(failed.HasLine("Selected file has invalid data (" + path + ")!")) << failed;
    EXPECT_FALSE(failed.Says("S.dat)")) << failed;
    EXPECT_FALSE(failed.Says("ssdid")) << failed;
    EXPECT_EQ(ReadText("S.dat"), "saved before");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  }
}

// The adapter fails while the contents are being read: no part of them reaches the file.
TEST(FailedSaves, KeepTheOldFileWhenTheAdapterFails) {
  const std::pair<const char*, const char*> failures[] = {
      {"-b 3 save S.dat", "ZDGetOptionRom* port=3 partial"},
      {"-r 0 dump S", "ZDGetNVRam port=0"},
      {"-sp 0 save S", "ZDGetOptionRom* port=0"},
  };
  for (const auto& [line, fault] : failures) {
    SCOPED_TRACE(line);
    WriteText("S.dat", "saved before");
    WriteText("S.bin", "saved before");
    InjectFault(fault);
    const Outcome failed = RunHost(line);
    InjectFault("");
    EXPECT_NE(failed.result, 0) << failed;
    EXPECT_EQ(ReadText("S.dat"), "saved before");
    EXPECT_EQ(ReadText("S.bin"), "saved before");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
  }
}

}  // namespace
}  // namespace kavu::test
