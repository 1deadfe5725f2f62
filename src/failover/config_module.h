// The driver configuration module: a companion of the driver whose data holds a table of named
// texts. The driver reads the one named OPTIONS when it loads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "failover/file_changes.h"

namespace kavu {

// The most characters that an option text may have.
inline constexpr size_t kMaxOptionText = 299'999;

// A configuration module holds a table and some code; a larger file is no module of ours.
inline constexpr size_t kMaxConfigModuleSize = 16 << 20;

// Where the configuration module of a driver module may be, for a kernel release, in the order in
// which they are looked for.
std::vector<std::string> ConfigModulePaths(const std::string& module, const std::string& release);

// The option text in the configuration module of a driver module.
std::optional<std::string> cvapi_get_opt_vals(const std::string& module);

// Patches the text of the file `conf_path` into it, or says on standard error why not.
[[nodiscard]] bool cvapi_set_opt_vals(const std::string& module, const std::string& conf_path,
                                      FileChanges& changes);

// Whether depmod may be run. A change to a module is not begun without it: it would not take
// effect. False, after an Error that names the program.
[[nodiscard]] bool CanRunDepmod();
// Rebuilds the kernel's module dependency lists, as is due after a change to a module. False, after
// an Error that names the program, when it could not be run or failed.
[[nodiscard]] bool RunDepmod();

}  // namespace kavu
