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

// Makes KAVU_MACHINE the absolute path of a description, given a path or the name of one of
// platform/machines/. Throws when there is no such file.
void SelectMachine(const std::string& name_or_path);

// Moves this process, which must have one thread, into new user and mount namespaces in which
// every change to the system's folders goes to `box`. Programs started afterwards find the
// simulator and the shim. Throws when a step fails.
void Enter(const std::string& box);

}  // namespace kavu::sandbox
