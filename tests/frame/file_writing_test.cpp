// Every writer of the frame, against what a local user could plant in a folder where root writes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "fixture.h"
#include "frame/console.h"
#include "frame/properties.h"
#include "frame/store_lock.h"
#include "support/interrupt.h"

namespace kavu {
namespace {

namespace fs = std::filesystem;

const ByteView kContent = ByteView::OfText("new content");

enum class Kind {
  kReplace,   // all or nothing
  kAppend,    // adds to the end
  kTruncate,  // empties and writes, as the logs that begin anew
};

struct Writer {
  const char* name;
  Kind kind;
  mode_t created;  // of a new file, under the umask
  bool (*write)(const std::string& path);
  bool streams = true;  // writes to the caller's standard streams: it neither reads nor merges
};

bool Streamed(const std::string& path, const char* mode) {
  File file = OpenFile(path, mode);
  if (!file) return false;
  std::fwrite(kContent.data(), 1, kContent.size(), file.get());
  return CloseFile(std::move(file));
}

bool Output(const std::string& path) {
  SetLogFileName(path);
  if (DRELInitializeLogFile("a+") != 0) return false;
  vumoPrint("new content");
  const bool written = std::fflush(nullptr) == 0;
  DRELUnInitializeLogFile();
  return written;
}

const Writer kWriters[] = {
    {"saveBufferToFile", Kind::kReplace, 0644,
     [](const std::string& path) { return saveBufferToFile(kContent, path) == 0; }},
    {"WriteBufferToFile w", Kind::kReplace, 0644,
     [](const std::string& path) { return WriteBufferToFile(path, "wb", kContent) == 0; }},
    {"CoreSaveBufferToFile", Kind::kReplace, 0644,
     [](const std::string& path) { return CoreSaveBufferToFile(kContent, path) == 0; }, false},
    {"CoreCopyFile", Kind::kReplace, 0644,
     [](const std::string& path) { return CoreCopyFile("source", path) == 0; }},
    {"ReplaceFileThrough", Kind::kReplace, 0644,
     [](const std::string& path) {
       const StoreLock lock(StoreWriter::kPropertyFile, "the file");
       return ReplaceFileThrough(path + ".temp", path, kContent) == FileError::kNone;
     },
     false},
    {"ReplaceFoundFile", Kind::kReplace, 0644,
     [](const std::string& path) {
       const StoreLock lock(StoreWriter::kPropertyFile, "the file");
       return ReplaceFoundFile(path, kContent) == FileError::kNone;
     },
     false},
    {"DRELPrefSetProperty", Kind::kReplace, 0600,
     [](const std::string& path) { return DRELPrefSetProperty(path, "key", "value") == 0; }, false},
    {"PrefOpenPreferenceFileWriteMode", Kind::kTruncate, 0600,
     [](const std::string& path) {
       PropertyFile file = PrefOpenPreferenceFileWriteMode(path);
       return file && PrefSetProperty(file, "key", "value") == 0;
     },
     false},
    {"WriteBufferToFile a", Kind::kAppend, 0644,
     [](const std::string& path) { return WriteBufferToFile(path, "ab", kContent) == 0; }},
    {"-o", Kind::kAppend, 0644, Output},
    {"trace and CSV logs", Kind::kAppend, 0644,
     [](const std::string& path) { return Streamed(path, "a+"); }},
    {"monitor logs", Kind::kTruncate, 0644,
     [](const std::string& path) { return Streamed(path, "w"); }},
};

class Writers : public FrameTest, public testing::WithParamInterface<Writer> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Write("source", "new content");
  }
  const Writer& writer() const { return GetParam(); }
  mode_t ModeOf(const std::string& name) const {
    struct stat status = {};
    lstat(Path(name).c_str(), &status);
    return status.st_mode & ALLPERMS;
  }
  // The names in the folder, but for "." and "..".
  size_t Entries() const { return ListDirectory(dir_)->size() - 2; }
};

TEST_P(Writers, NeverWriteThroughALink) {
  chmod(Write("secret", "old").c_str(), 0600);
  fs::create_symlink("secret", Path("out"));
  fs::create_symlink("missing", Path("dangling"));
  const size_t entries = Entries();

  EXPECT_FALSE(writer().write(Path("out")));
  EXPECT_FALSE(writer().write(Path("dangling")));
  EXPECT_EQ(Read("secret"), "old");
  EXPECT_EQ(ModeOf("secret"), 0600U);
  EXPECT_TRUE(fs::is_symlink(Path("out")));
  EXPECT_FALSE(fs::exists(Path("missing")));
  EXPECT_EQ(Entries(), entries);
}

TEST_P(Writers, AFailedWriteKeepsTheOldFileAndLeavesNoOther) {
  const std::string path = Write("out", "old");
  const size_t entries = Entries();
  EXPECT_FALSE(OnFullDisk([&] { return writer().write(path); }));
  if (writer().kind == Kind::kReplace) {
    EXPECT_EQ(Read("out"), "old");
  } else if (writer().kind == Kind::kAppend) {
    EXPECT_TRUE(Read("out").starts_with("old"));
  }
  EXPECT_EQ(Entries(), entries);
}

TEST_P(Writers, NewFilesHaveTheirOwnModeUnderTheUmaskAndOldFilesKeepTheirs) {
  for (const mode_t mask : {0, 077, 027, 0222}) {
    SCOPED_TRACE(mask);
    std::filesystem::remove(Path("new"));
    const mode_t before = umask(mask);
    EXPECT_TRUE(writer().write(Path("new")));
    EXPECT_EQ(ModeOf("new"), writer().created & ~mask);
    chmod(Write("old", "old").c_str(), 0640);
    EXPECT_TRUE(writer().write(Path("old")));
    umask(before);
    EXPECT_EQ(ModeOf("old"), 0640U);
    EXPECT_NE(Read("old"), "old");
  }
}

// Only a regular file is written: a pipe, read or not, and a device are refused without blocking.
TEST_P(Writers, NeverWriteToAPipeOrADevice) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(Path("unread").c_str(), 0600), 0);
  const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  for (const std::string& path : {Path("pipe"), Path("unread"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    const Printed printed = Capture([&] { EXPECT_FALSE(writer().write(path)); });
    EXPECT_EQ(printed.err, "Error: " + path + " is not a regular file and is not written to.\n");
  }
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0);
  close(reader);
}

// The caller's own standard streams and the null device are written as they are.
TEST_P(Writers, WriteToTheCallersOwnStreamsAsTheyAre) {
  if (!writer().streams) GTEST_SKIP() << "reads the file, or has no content of its own";
  const std::pair<const char*, std::string Printed::*> streams[] = {
      {"/dev/stdout", &Printed::out},     {"/dev/fd/1", &Printed::out},
      {"/proc/self/fd/1", &Printed::out}, {"/dev/stderr", &Printed::err},
      {"/dev/fd/2", &Printed::err},       {"/proc/self/fd/2", &Printed::err},
  };
  for (const auto& [path, stream] : streams) {
    SCOPED_TRACE(path);
    bool written = false;
    const Printed printed = Capture([&] { written = writer().write(path); });
    EXPECT_TRUE(written);
    EXPECT_THAT(printed.*stream, testing::HasSubstr("new content"));
  }
  EXPECT_TRUE(writer().write("/dev/null"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A killed writer left its temporary file; the next one for that name removes it, and nothing
// that is not such a file of ours.
TEST_P(Writers, RemoveTheirOwnLeftoverForTheName) {
  if (writer().kind != Kind::kReplace) GTEST_SKIP() << "writes in the file itself";
  const std::string leftover = Write(".out.kavu.a1B2c3", "half");
  const std::string other = Write(".other.kavu.a1B2c3", "half");
  const std::string longer = Write(".out.kavu.a1B2c3d", "kept");
  fs::create_symlink(Write("victim", "kept"), Path(".out.kavu.Link00"));
  EXPECT_TRUE(writer().write(Path("out")));
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(longer));
  EXPECT_TRUE(fs::is_symlink(Path(".out.kavu.Link00")));
  EXPECT_EQ(Read("victim"), "kept");
}

// A hard link gives a file a second name, perhaps in a folder that the caller never meant: a
// replacement puts a new file at this name alone, and a write in place is refused before it
// empties or adds to anything.
TEST_P(Writers, LeaveTheFilesOtherNamesAsTheyWere) {
  const std::string elsewhere = Write("elsewhere", "old");
  ASSERT_EQ(link(elsewhere.c_str(), Path("out").c_str()), 0);
  bool written = false;
  const Printed printed = Capture([&] { written = writer().write(Path("out")); });
  EXPECT_EQ(Read("elsewhere"), "old");
  if (writer().kind == Kind::kReplace) {
    EXPECT_TRUE(written);
    EXPECT_NE(Read("out"), "old");
  } else {
    EXPECT_FALSE(written);
    EXPECT_EQ(printed.err,
              "Error: " + Path("out") + " has more than one name and is not written to.\n");
    EXPECT_EQ(Read("out"), "old");
  }
}

// What a writer in place looked at is swapped just before it opens the file: the open itself
// refuses a link and what is not a regular file, and never waits for a reader of a pipe.
TEST_P(Writers, RefuseWhatTakesTheFilesPlaceAsItIsOpened) {
  if (writer().kind == Kind::kReplace) GTEST_SKIP() << "opens no file of that name to write";
  chmod(Write("secret", "old").c_str(), 0600);
  const std::string linked = Write("linked", "old");
  test::BeforeOpening(linked, [&] {
    fs::remove(linked);
    fs::create_symlink("secret", linked);
  });
  const Printed through = Capture([&] { EXPECT_FALSE(writer().write(linked)); });
  EXPECT_EQ(through.err, "Error: " + linked + " is a symbolic link and is not written through.\n");
  EXPECT_EQ(Read("secret"), "old");

  const std::string piped = Write("piped", "old");
  int reader = -1;
  test::BeforeOpening(piped, [&] {
    fs::remove(piped);
    mkfifo(piped.c_str(), 0600);
    reader = open(piped.c_str(), O_RDONLY | O_NONBLOCK);
  });
  const Printed into = Capture([&] { EXPECT_FALSE(writer().write(piped)); });
  EXPECT_EQ(into.err, "Error: " + piped + " is not a regular file and is not written to.\n");
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0);
  close(reader);

  // A pipe that nobody reads would hold the writer for good, so it runs apart, under an alarm
  // that only a writer that waits lives to see.
  const std::string unread = Write("unread", "old");
  const pid_t child = fork();
  if (child == 0) {
    constexpr unsigned kLongerThanAnyRefusal = 10;
    alarm(kLongerThanAnyRefusal);
    test::BeforeOpening(unread, [&] {
      fs::remove(unread);
      mkfifo(unread.c_str(), 0600);
    });
    _exit(writer().write(unread) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, W_EXITCODE(0, 0));
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, Writers, testing::ValuesIn(kWriters), [](const auto& writer) {
  std::string name = writer.param.name;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
});

using WritingFiles = FrameTest;

// A file that the library finds by itself keeps of another user's, or of one that others may
// write, only what a trusted file of its kind has; a file that the user named keeps all.
TEST_F(WritingFiles, AFoundFileKeepsOnlyWhatATrustedFileHas) {
  constexpr uid_t kOtherUser = 1000;
  const uid_t self = geteuid();
  const struct {
    uid_t owner;
    mode_t mode;
    uid_t found_owner;  // after ReplaceFoundFile and ReplaceFileLike
    mode_t found_mode;
  } kCases[] = {
      {self, 0640, self, 0640},        {self, 0666, self, 0644},
      {kOtherUser, 0644, self, 0644},  {kOtherUser, 0666, self, 0644},
      {kOtherUser, 06777, self, 0755},
  };
  const std::string path = Path("found");
  const StoreLock lock(StoreWriter::kPropertyFile, "the file");
  for (const auto& [owner, mode, found_owner, found_mode] : kCases) {
    SCOPED_TRACE(testing::Message() << owner << " " << std::oct << mode);
    const auto plant = [&] {
      std::filesystem::remove(path);
      Write("found", "old");
      return lchown(path.c_str(), owner, owner) == 0 && chmod(path.c_str(), mode) == 0;
    };
    const auto attributes = [&] {
      struct stat status {};
      lstat(path.c_str(), &status);
      return std::pair(status.st_uid, status.st_mode & 07777);
    };
    if (!plant()) continue;  // only the real root can give a file away
    ASSERT_EQ(ReplaceFoundFile(path, kContent), FileError::kNone);
    EXPECT_EQ(attributes(), std::pair(found_owner, found_mode));
    struct stat model {};
    lstat(path.c_str(), &model);
    plant();
    lstat(path.c_str(), &model);
    ASSERT_EQ(ReplaceFileLike(Path("copy"), kContent, model), FileError::kNone);
    std::filesystem::rename(Path("copy"), path);
    EXPECT_EQ(attributes(), std::pair(found_owner, found_mode));
    plant();
    ASSERT_EQ(ReplaceFile(path, kContent), FileError::kNone);
    EXPECT_EQ(attributes().first, owner) << "named by the user";
    EXPECT_EQ(attributes().second & 0777, mode & 0777) << "named by the user";
  }
}

// A file that several commands change is written only by a writer that holds the store's lock;
// one that does not is not known to the store, and writes nothing.
TEST_F(WritingFiles, AFoundFileIsWrittenOnlyUnderTheStoresLock) {
  const std::string path = Path("found");
  const std::pair<const char*, std::function<FileError()>> kWriters[] = {
      {"ReplaceFoundFile", [&] { return ReplaceFoundFile(path, kContent); }},
      {"ReplaceFileThrough", [&] { return ReplaceFileThrough(path + ".temp", path, kContent); }},
      {"ReplaceFileLike", [&] { return ReplaceFileLike(path, kContent, {}); }},
  };
  for (const auto& [name, write] : kWriters) {
    Write("found", "old");
    FileError error = FileError::kNone;
    const Printed refused = Capture([&] { error = write(); });
    EXPECT_EQ(error, FileError::kOpen) << name;
    EXPECT_EQ(refused.err,
              "Error: " + path + " is not written: its writer does not hold the store's lock.\n")
        << name;
    EXPECT_EQ(test::ReadText(path), "old") << name;
    const StoreLock lock(StoreWriter::kPropertyFile, "the file");
    EXPECT_EQ(write(), FileError::kNone) << name;
    EXPECT_NE(test::ReadText(path), "old") << name;
  }
}

// The temporary file's name holds as much of the file's name as it can.
TEST_F(WritingFiles, ANameAsLongAsAllowedIsReplaced) {
  const std::string name(NAME_MAX, 'n');
  EXPECT_EQ(saveBufferToFile(kContent, Path(name)), 0);
  EXPECT_EQ(saveBufferToFile(kContent, Path(name)), 0);
  EXPECT_EQ(Read(name), "new content");
  EXPECT_EQ(ListDirectory(dir_)->size(), 4U);  // ".", "..", the adapter list and the file
}

// Any other link to a stream stays refused.
TEST_F(WritingFiles, OnlyTheStandardStreamsNamesArePassedThrough) {
  fs::create_symlink("/dev/stdout", Path("out"));
  for (const std::string& path :
       {Path("out"), std::string("/dev/fd/3"), std::string("/dev/stdin")}) {
    SCOPED_TRACE(path);
    const Printed printed = Capture([&] { EXPECT_NE(saveBufferToFile(kContent, path), 0); });
    EXPECT_THAT(printed.err, testing::HasSubstr(" is a symbolic link"));
    EXPECT_EQ(printed.out, "");
  }
}

}  // namespace
}  // namespace kavu
