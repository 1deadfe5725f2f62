#include "frame/files.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "fixture.h"

namespace kavu {
namespace {

// A name whose file is replaced by another right after the next look at it.
struct Swap {
  std::string path;
  std::string replacement;
};
Swap swap_after_look;

}  // namespace
}  // namespace kavu

// Takes the place of the C library's for the whole test program; it only looks unless armed.
extern "C" int stat(const char* path, struct stat* status) noexcept {
  const int result = fstatat(AT_FDCWD, path, status, 0);
  kavu::Swap& swap = kavu::swap_after_look;
  if (!swap.path.empty() && swap.path == path) {
    rename(swap.replacement.c_str(), path);
    swap = {};
  }
  return result;
}

namespace kavu {
namespace {

namespace fs = std::filesystem;
using Files = FrameTest;

const ByteView kContent = ByteView::OfText("new content");

TEST_F(Files, AFailedReplacementLeavesOnlyTheOldFile) {
  const std::string path = Write("d/f", "old");
  EXPECT_EQ(OnFullDisk([&] { return ReplaceFile(path, kContent); }), FileError::kWrite);
  EXPECT_EQ(Read("d/f"), "old");
  EXPECT_EQ(ListDirectory(Path("d"))->size(), 3U);
}

TEST_F(Files, WritersReportWhatWentWrong) {
  const std::string path = Path("f");
  EXPECT_EQ(saveBufferToFile(kContent, Path("no/f")), 1);
  EXPECT_EQ(saveBufferToFile(kContent, dir_), 1);
  EXPECT_EQ(OnFullDisk([&] { return saveBufferToFile(kContent, path); }), 3);
  EXPECT_EQ(OnFullDisk([&] { return WriteBufferToFile(path, "ab", kContent); }), 3);
  EXPECT_EQ(OnFullDisk([&] { return CoreSaveBufferToFile(kContent, path); }), -1);
  EXPECT_EQ(CoreSaveBufferToFile(kContent, path), 0);
  EXPECT_EQ(WriteBufferToFile(path, "ab", kContent), 0);
  EXPECT_EQ(Read("f"), "new contentnew content");
}

TEST_F(Files, WholeFileReadsHaveALimit) {
  const std::string path = Write("f", "12345");
  EXPECT_EQ(ReadWholeFile(path, 5).bytes.view().Chars(), "12345");
  EXPECT_EQ(ReadWholeFile(path, 4).error, FileError::kTooLarge);
  EXPECT_EQ(ReadWholeFile("/dev/zero", 4).error, FileError::kTooLarge);
  EXPECT_EQ(ReadWholeFile(Path("none")).error, FileError::kOpen);
  EXPECT_EQ(ReadWholeFile(dir_).error, FileError::kTooLarge);
  EXPECT_TRUE(ReadWholeFile(Write("empty", "")));

  EXPECT_EQ(CoreCopyFile(path, Path("copy")), 0);
  fs::resize_file(path, kMaxWholeFileSize + 1);
  Buffer content;
  EXPECT_EQ(CoreReadFileToBuffer(content, path), -1);
  EXPECT_EQ(CoreCopyFile(path, Path("copy")), -1);
  EXPECT_EQ(Read("copy"), "12345");
}

TEST_F(Files, OnlyRegularFilesOfBoundedSizeAreOpenedToRead) {
  const std::string path = Write("f", "12345");
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Path("zero"));
  for (const std::string& other : {Path("fifo"), Path("zero"), dir_}) {
    EXPECT_EQ(OpenToRead(other).error, FileError::kTooLarge) << other;
    EXPECT_EQ(OpenFile(other, "r"), nullptr);
    EXPECT_EQ(ReadTextFile(other), std::nullopt);
    EXPECT_EQ(getFileSize(other).status, 13);
  }
  EXPECT_EQ(OpenToRead(path, "r", 4).error, FileError::kTooLarge);
  EXPECT_EQ(OpenToRead(Path("none")).error, FileError::kOpen);
  const ReadableFile opened = OpenToRead(path, "rb", 5);
  ASSERT_NE(opened.file, nullptr);
  EXPECT_EQ(ReadLine(opened.file.get()), "12345");
}

// Opening a pipe already does something: a writer that waits for its reader would go on.
TEST_F(Files, APipeWhoseWriterWaitsIsNotEvenOpened) {
  const std::string path = Path("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(inotify_add_watch(opens, path.c_str(), IN_OPEN), 0);
  const pid_t writer = fork();
  if (writer == 0) _exit(open(path.c_str(), O_WRONLY) >= 0 ? EXIT_SUCCESS : EXIT_FAILURE);

  const ReadableFile opened = OpenToRead(path);
  EXPECT_EQ(opened.error, FileError::kTooLarge);
  EXPECT_EQ(opened.file, nullptr);
  inotify_event event;
  EXPECT_LT(read(opens, &event, sizeof event), 0) << "the pipe was opened";
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  close(opens);
}

// The name may change between the look and the open: what is opened is looked at again.
TEST_F(Files, ANameSwappedForAPipeAfterTheLookIsRefused) {
  const std::string path = Write("f", "12345");
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  swap_after_look = {.path = path, .replacement = Path("fifo")};
  const ReadableFile opened = OpenToRead(path);
  EXPECT_TRUE(swap_after_look.path.empty()) << "the name was not looked at";
  EXPECT_EQ(opened.error, FileError::kTooLarge);
  EXPECT_EQ(opened.file, nullptr);
  EXPECT_EQ(fs::status(path).type(), fs::file_type::fifo);
}

TEST_F(Files, SizesAndAccess) {
  const std::string path = Write("f", "12345");
  EXPECT_EQ(getFileSize(path).size, 5U);
  EXPECT_EQ(getFileSize(Write("empty", "")).status, 0);
  EXPECT_EQ(getFileSize(Path("none")).status, 1);
  EXPECT_EQ(getFileSize(dir_).status, 13);
  EXPECT_EQ(CoreGetFilePermission(path, kAccessReadWrite), 6);
  EXPECT_EQ(CoreGetFilePermission(path, kAccessExecute), -1);
  EXPECT_EQ(CoreGetFilePermission(path, FileAccess{3}), -1);
  EXPECT_EQ(CoreGetFilePermission(Path("none"), kAccessExists), -1);
}

TEST_F(Files, LineEndConversions) {
  const struct {
    int (*convert)(std::FILE*, std::FILE*, bool);
    bool flag;
    const char* result;
  } kCases[] = {
      {ConvertDosFileToUnixFile, false, "a\n\rb\n"},
      {ConvertDosFileToUnixFile, true, "a\nb\n"},
      {ConvertUnixFileToDosFile, false, "a\r\n\rb\r\n\r"},
      {ConvertUnixFileToDosFile, true, "a\r\r\n\rb\r\n\r"},
  };
  const std::string in = Write("in", "a\r\n\rb\n\r");
  for (const auto& test : kCases) {
    EXPECT_EQ(test.convert(OpenFile(in, "r").get(), OpenFile(Path("out"), "w").get(), test.flag),
              0);
    EXPECT_EQ(Read("out"), test.result);
    EXPECT_EQ(test.convert(OpenFile(in, "r").get(), OpenFile(in, "r").get(), test.flag), 15);
  }
}

}  // namespace
}  // namespace kavu
