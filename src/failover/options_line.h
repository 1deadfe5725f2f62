// The "options <module> ..." lines through which Linux passes parameters to the driver.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavu {

// The parameter whose value is the old store.
inline constexpr std::string_view kOldStoreParameter = "cv2xopts=";

// What follows "options <module>" in a line; nothing when it is not an options line of the module.
std::optional<std::string_view> ModuleParameters(std::string_view line, std::string_view module);
// Whether a line's old store has the numeric form, which is neither read nor overwritten.
bool HoldsNumericStore(std::string_view line);
std::string_view WithoutNewline(std::string_view line);

// The module options files, in search order. The old store is not looked for in the modprobe
// files.
inline constexpr struct {
  const char* path;
  bool is_modprobe;
} kOptionsFiles[] = {
    {"/etc/conf.modules", false},
    {"/etc/modprobe.conf.local", true},
    {"/etc/modprobe.conf", true},
    {"/etc/modules.conf", false},
};
enum class OptionsSearch { kCurrent, kOldStore };

// The system's module options are a few lines; a larger file is damage, and is not read.
inline constexpr size_t kMaxOptionsFileSize = 1 << 20;
// An options file whose old store is removed is kept under its name plus this.
inline constexpr std::string_view kOldStoreBackup = ".xbak";

// The module options file of this system. None is ever created.
struct OptionsFile {
  std::string path;
  bool is_modprobe = false;
  std::vector<std::string> lines;  // each with its newline
};

// The first file of the search order that is there: zdm::kOk; kFoNotFound when none is. When what
// stands there first is a link, a folder, a pipe, a device or no text of an options file's size,
// kFoStoreError after a line that says so, once for each file.
int ReadOptionsFile(OptionsSearch search, OptionsFile& file);
// The module's options lines, for editing.
std::vector<std::string*> ModuleLines(OptionsFile& file, std::string_view module);
// Writes the file whole, or returns kFoStoreError and leaves it as it was.
int WriteOptionsFile(const OptionsFile& file, std::string_view backup_suffix = {});

// The module's first options line, when there is a file that has one. kFoStoreError when the file
// is refused.
int cvapi_get_drv_param_optline(std::string_view module, std::optional<std::string>& line);
// Replaces that line, or appends one. `line` ends with a newline.
int cvapi_set_drv_param_optline(std::string_view module, std::string_view line);

// The same in the files of the old store. Without a line, `line` is left as it was.
int cvapi_get_optline_from_old_file(std::string_view module, std::string& line);
int cvapi_set_optline_to_old_file(std::string_view module, std::string_view line);

// Whether the module's line carries the old store.
int cvapi_read_old_conf_file(std::string_view module, bool& present);

// Tells the driver to use the option text, and moves an old store out to a ".xbak" file.
// kFoNotFound when there is no options file, kFoStoreError when it is refused or not written.
int cvapi_update_old_conf_file(const std::string& module);

}  // namespace kavu
