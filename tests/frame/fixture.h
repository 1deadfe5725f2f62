// For the frame's tests: the working directory serves as an empty installation.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "frame/console.h"
#include "frame/files.h"
#include "frame/input.h"
#include "frame/paths.h"
#include "support/box.h"

namespace kavu {

// "Dec 31 23:59:59 PM : ", as a regular expression.
inline const std::string kStamp = "[A-Z][a-z]{2} [0-9]{2} [0-9:]{8} [AP]M : ";

struct Printed {
  std::string out;
  std::string err;
};

// Unlike test::Capture, this leaves standard input alone.
template <typename Action>
Printed Capture(Action action) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  action();
  return {testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

// Runs `action` as on a disk that has room for only a few bytes of any file.
template <typename Action>
auto OnFullDisk(Action action) {
  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  const rlimit small = {4, before.rlim_max};
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const auto result = action();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, handler);
  return result;
}

class FrameTest : public testing::Test {
 protected:
  void SetUp() override {
    SetQuiet(true);
    Write(kAdapterListFileName, "");
    SetAppPath(dir_);
  }

  static void SetQuiet(bool quiet) {
    CoreSetQuietMode(quiet);
    Capture(OSSAdoptQuietMode);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Returns the file's path.
  std::string Write(const std::string& name, std::string_view content) const {
    test::WriteText(Path(name), content);
    return Path(name);
  }

  std::string Read(const std::string& name) const { return test::ReadText(Path(name)); }

  // Makes `descriptor` standard input, and closes it.
  static void ReadFrom(int descriptor) {
    dup2(descriptor, STDIN_FILENO);
    close(descriptor);
    __fpurge(stdin);
    ClearEndOfInput();
  }

  // Makes `text` all that is left of standard input.
  static void Pipe(std::string_view text) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], text.data(), text.size()), std::ssize(text));
    close(ends[1]);
    ReadFrom(ends[0]);
  }

  const std::string dir_ = std::filesystem::current_path();
};

}  // namespace kavu
