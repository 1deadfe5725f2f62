// Every writer of the frame, against what a local user could plant in a folder where root writes.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "fixture.h"
#include "frame/console.h"
#include "frame/properties.h"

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
  mode_t created;  // of a new file, whatever the umask
  bool (*write)(const std::string& path);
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
     [](const std::string& path) { return CoreSaveBufferToFile(kContent, path) == 0; }},
    {"CoreCopyFile", Kind::kReplace, 0644,
     [](const std::string& path) { return CoreCopyFile("source", path) == 0; }},
    {"ReplaceFileThrough", Kind::kReplace, 0644,
     [](const std::string& path) {
       return ReplaceFileThrough(path + ".temp", path, kContent) == FileError::kNone;
     }},
    {"DRELPrefSetProperty", Kind::kReplace, 0600,
     [](const std::string& path) { return DRELPrefSetProperty(path, "key", "value") == 0; }},
    {"PrefOpenPreferenceFileWriteMode", Kind::kTruncate, 0600,
     [](const std::string& path) {
       PropertyFile file = PrefOpenPreferenceFileWriteMode(path);
       return file && PrefSetProperty(file, "key", "value") == 0;
     }},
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

TEST_P(Writers, NewFilesHaveTheirOwnModeAndOldFilesKeepTheirs) {
  const mode_t before = umask(0);
  EXPECT_TRUE(writer().write(Path("new")));
  EXPECT_EQ(ModeOf("new"), writer().created);
  chmod(Write("old", "old").c_str(), 0640);
  EXPECT_TRUE(writer().write(Path("old")));
  EXPECT_EQ(ModeOf("old"), 0640U);
  EXPECT_NE(Read("old"), "old");
  umask(before);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, Writers, testing::ValuesIn(kWriters), [](const auto& writer) {
  std::string name = writer.param.name;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
});

using WritingFiles = FrameTest;

// A device is written to, as before; it cannot be replaced.
TEST_F(WritingFiles, ADeviceIsWrittenInPlace) {
  EXPECT_EQ(saveBufferToFile(kContent, "/dev/null"), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace kavu
