#include "sandbox/sandbox.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kavu::sandbox {
namespace {

namespace fs = std::filesystem;

// The programs' folders among them, so that a test may plant a program that the library runs.
constexpr const char* kOverlaidFolders[] = {"etc",      "opt",     "usr/bin",
                                            "usr/sbin", "usr/lib", "var/log"};

// A folder that the real root owns cannot be copied up by an ordinary user, so each one that the
// library writes in is made in the box beforehand.
constexpr const char* kWritableFolders[] = {"etc/modprobe.d", "etc/swanctl/conf.d",
                                            "etc/udev/rules.d", "usr/lib/modules",
                                            kInstallDirectory + 1};

// Programs that would act on the real system. Their stand-in only records the call.
constexpr const char* kRecordedPrograms[] = {"usr/sbin/depmod", "usr/sbin/swanctl"};
// The library gives the programs that it runs no environment of ours, so the log's path is written
// into the recorder.
std::string Recorder(const fs::path& box) {
  const std::string log = (box / "programs.log").native();
  std::string quoted = "'";
  for (const char c : log) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return "#!/bin/sh\necho \"${0##*/}\" \"$@\" >>" + quoted + "'\n";
}

void Require(bool succeeded, const std::string& step) {
  if (!succeeded) throw std::system_error(errno, std::generic_category(), step);
}

void WriteFile(const fs::path& path, std::string_view text, int flags = 0, mode_t mode = 0) {
  const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, mode);
  Require(file >= 0 && write(file, text.data(), text.size()) == std::ssize(text), path);
  close(file);
}

// The real root keeps the ordinary users' ids, so that a file can belong to another user in the
// box; anybody else has only his own, as root. Only a process outside the new namespace may map
// more than one id, so a child that stays outside writes the maps.
constexpr char kRootsMap[] = "0 0 65536";

void MapIds(pid_t process, const std::string& uids, const std::string& gids) {
  const std::string folder = "/proc/" + std::to_string(process);
  WriteFile(folder + "/setgroups", "deny");
  WriteFile(folder + "/uid_map", uids);
  WriteFile(folder + "/gid_map", gids);
}

void BecomeRoot() {
  if (geteuid() != 0 || getegid() != 0) {
    const std::string user = std::to_string(geteuid());
    const std::string group = std::to_string(getegid());
    Require(unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0, "creating a user namespace");
    MapIds(getpid(), "0 " + user + " 1", "0 " + group + " 1");
  } else {
    int ready[2];
    Require(pipe2(ready, O_CLOEXEC) == 0, "making a pipe");
    const pid_t parent = getpid();
    const pid_t mapper = fork();
    Require(mapper >= 0, "starting the mapper");
    if (mapper == 0) {
      close(ready[1]);
      char byte;
      const bool unshared = read(ready[0], &byte, 1) == 1;
      try {
        if (unshared) MapIds(parent, kRootsMap, kRootsMap);
      } catch (const std::system_error&) {
        _exit(EXIT_FAILURE);
      }
      _exit(unshared ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    close(ready[0]);
    const bool unshared = unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    const int error = errno;
    if (unshared) (void)!write(ready[1], "", 1);
    close(ready[1]);
    int status = 0;
    waitpid(mapper, &status, 0);
    errno = error;
    Require(unshared, "creating a user namespace");
    errno = EPERM;
    Require(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS, "mapping the ids");
  }
  Require(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "detaching the mounts");
}

void FurnishBox(const fs::path& box) {
  const fs::path root = box / "root";
  for (const char* folder : kWritableFolders) fs::create_directories(root / folder);
  for (const char* program : kRecordedPrograms) {
    const fs::path path = root / program;
    fs::create_directories(path.parent_path());
    WriteFile(path, Recorder(box), O_CREAT | O_TRUNC, 0755);
  }
}

// Mount options are separated by commas, and layers by colons.
std::string Escaped(const fs::path& path) {
  std::string escaped;
  for (const char c : path.native()) {
    if (c == ',' || c == ':' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Shows `lower` at `target` with its changes kept in the box's folder `upper`.
void Overlay(const fs::path& lower, const fs::path& target, const fs::path& box,
             const fs::path& upper) {
  const fs::path work = box / "work" / upper;
  fs::create_directories(box / upper);
  fs::create_directories(work);
  // A volatile overlay does not flush the whole disk when it ends; it leaves a mark that says so.
  fs::remove_all(work / "work" / "incompat");
  const std::string options = "userxattr,volatile,lowerdir=" + Escaped(lower) +
                              ",upperdir=" + Escaped(box / upper) + ",workdir=" + Escaped(work);
  Require(mount("overlay", target.c_str(), "overlay", 0, options.c_str()) == 0,
          "mounting an overlay on " + target.string());
}

// A checkout under a wide umask leaves the files writable by their group, and the library refuses
// such an installation, as a real one is root's alone. Only what is so is copied up into the box.
void NarrowInstallation(const fs::path& folder) {
  constexpr fs::perms kOthersWrite = fs::perms::group_write | fs::perms::others_write;
  std::error_code ignored;
  const auto narrow = [&](const fs::path& path, fs::file_status status) {
    if (status.type() == fs::file_type::symlink) return;
    if ((status.permissions() & kOthersWrite) == fs::perms::none) return;
    fs::permissions(path, kOthersWrite, fs::perm_options::remove, ignored);
  };
  narrow(folder, fs::symlink_status(folder, ignored));
  for (auto entry = fs::recursive_directory_iterator(folder, ignored);
       entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
    narrow(entry->path(), entry->symlink_status(ignored));
  }
}

// Empty until PinRuntime.
std::string pinned_runtime;

void PrependToList(const char* variable, const std::string& item) {
  const char* rest = std::getenv(variable);
  setenv(variable, (rest != nullptr && *rest != '\0' ? item + ":" + rest : item).c_str(), 1);
}

}  // namespace

std::string BuildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

std::string SourceFolder() { return fs::path(BuildFolder()).parent_path().parent_path(); }

std::string RuntimeFolder() { return pinned_runtime.empty() ? BuildFolder() : pinned_runtime; }

// A linker writes a new file in place of the old one, which a link keeps. Where the folders lie on
// different file systems, a copy does the same.
void PinRuntime(const std::string& folder) {
  for (const char* part : {"bin", "lib"}) {
    const fs::path from = fs::path(BuildFolder()) / part;
    const fs::path to = fs::path(folder) / part;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
      if (!entry.is_regular_file()) continue;
      std::error_code not_linked;
      fs::create_hard_link(entry.path(), to / entry.path().filename(), not_linked);
      if (not_linked) fs::copy_file(entry.path(), to / entry.path().filename());
    }
  }
  pinned_runtime = folder;
}

void SelectMachine(const std::string& name_or_path) {
  const fs::path machines = SourceFolder() + "/platform/machines";
  const fs::path named = machines / (name_or_path + ".json");
  const fs::path description = fs::exists(named) ? named : fs::absolute(name_or_path);
  Require(access(description.c_str(), R_OK) == 0, "machine " + name_or_path);
  setenv("KAVU_MACHINES", machines.c_str(), 1);
  setenv("KAVU_MACHINE", description.c_str(), 1);
}

void Enter(const std::string& box_name) {
  const fs::path box = fs::absolute(box_name);
  const std::string libraries = RuntimeFolder() + "/lib";
  BecomeRoot();
  FurnishBox(box);
  for (const char* folder : kOverlaidFolders) {
    const fs::path system = fs::path("/") / folder;
    Overlay(system, system, box, fs::path("root") / folder);
  }
  Overlay(SourceFolder() + "/data", kInstallDirectory, box, "install");
  NarrowInstallation(kInstallDirectory);

  setenv("KAVU_BOX", box.c_str(), 1);
  PrependToList("PATH", "/usr/sbin");
  PrependToList("LD_LIBRARY_PATH", libraries);
  // The loader splits this list at blanks too, so the shim is found by name, not by path.
  PrependToList("LD_PRELOAD", "libkavushim.so");
  // The shim then stands before the sanitizer's runtime, which does no harm.
  PrependToList("ASAN_OPTIONS", "verify_asan_link_order=0");
  PrependToList("ASAN_OPTIONS", "handle_sigill=1");
}

}  // namespace kavu::sandbox
