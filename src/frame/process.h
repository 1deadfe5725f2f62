// Other programs. Each runs from an absolute path, with a small environment of its own and without
// a shell, so that neither PATH nor an argument can change what runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavu {

struct RunOptions {
  bool discard_output = false;  // both standard output and standard error
  std::string directory = {};   // to run in; empty for ours
};

// The system's programs that the library runs.
enum class Program { kDepmod, kTar, kClear, kStty, kSwanctl };

struct ProgramPlace {
  Program program;
  const char* name;
  const char* path;  // where the distribution installs it
};

inline constexpr ProgramPlace kProgramPlaces[] = {
    {Program::kDepmod, "depmod", "/usr/sbin/depmod"},    {Program::kTar, "tar", "/usr/bin/tar"},
    {Program::kClear, "clear", "/usr/bin/clear"},        {Program::kStty, "stty", "/usr/bin/stty"},
    {Program::kSwanctl, "swanctl", "/usr/sbin/swanctl"},
};

const ProgramPlace& PlaceOf(Program program);
// The row of a name or of a path of the table.
const ProgramPlace* FindProgram(std::string_view name_or_path);

// Looks at each program of the table, once, at start: one that is missing, is no executable
// regular file, or that another user could change (the program, a folder above it or a link on the
// way, as trusted_file.h says) is never run. Each is run through its name without links.
void CheckPrograms();
bool IsProgramUsable(Program program);

// The Error that names a program that is not run, and why: "it is missing", another user's folder
// on the way... It is the user's, and shows in quiet mode too.
void ReportUnusableProgram(Program program);
void ReportUnusableProgram(const std::string& path, const std::string& refusal);

// Runs a program of the table and waits for it. Its wait status, which is 0 on success; nothing
// when it could not be started.
std::optional<int> RunProgram(Program program, const std::vector<std::string>& arguments = {},
                              const RunOptions& options = {});
// The same for a program of no place of the table, such as the script of an unpacked installer:
// its absolute path is checked as the table's programs are, and one that fails the check, or a
// relative path, is not run.
std::optional<int> RunCheckedProgram(const std::string& path,
                                     const std::vector<std::string>& arguments = {},
                                     const RunOptions& options = {});

// Has strongSwan reload its settings. The wait status of swanctl, or -1 without it.
int CoreRestartStrongSwanService();

}  // namespace kavu
