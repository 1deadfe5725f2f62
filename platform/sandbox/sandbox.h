// The sandbox in which the library believes that it is root and that it owns the system's files.
#pragma once

#include <string>

namespace kavu::sandbox {

// Where data/ appears.
inline constexpr char kInstallDirectory[] = "/opt/Corvane_Corporation/AmbroluxCLI";

// The folder of the running program's build, which holds bin/ and lib/.
std::string BuildFolder();

// The project's root, two folders above the build.
std::string SourceFolder();

// Where the programs and libraries that a sandbox runs are: bin/ and lib/ of the build, or the
// copy of them that PinRuntime made.
std::string RuntimeFolder();

// Links the build's bin/ and lib/, as they are now, into `folder`, and makes RuntimeFolder name it.
// What this process and its children start then stays the same while the build is changed. Throws
// when a step fails.
void PinRuntime(const std::string& folder);

// Makes KAVU_MACHINE the absolute path of a description, given a path or the name of one of
// platform/machines/. Throws when there is no such file.
void SelectMachine(const std::string& name_or_path);

// Moves this process, which must have one thread, into new user and mount namespaces in which
// every change to the system's folders goes to `box`. Programs started afterwards find the
// simulator and the shim. Throws when a step fails.
void Enter(const std::string& box);

}  // namespace kavu::sandbox
