#include "failover/config_module.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "failover/store_files.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/process.h"
#include "frame/text.h"

namespace kavu {
namespace {

// An entry: its name, the distance to the next entry, a reserved word, and its value.
constexpr size_t kNameWidth = 16;
constexpr size_t kNextOffset = 16;
constexpr size_t kValueOffset = 24;

// The whole header of the first entry: its name, a distance of 64 and a zero word.
constexpr std::string_view kTableHeader("\a<CoNfIg\aNaMe>\a\0\x40\0\0\0\0\0\0\0", kValueOffset);
constexpr std::string_view kMagicValue = "\a<cOnFiG\avAlUe>\a";
constexpr std::string_view kIdentityName = "\a<cOnFiG\aiD>\a";
constexpr std::string_view kEndName = "\a<EnD\acOnFiG>\a";
constexpr char kOptionsName[] = "OPTIONS";

constexpr size_t kMaxTableName = 39;

struct ConfigTableEntry {
  std::string name;
  ByteWriter room;  // of the value, within the module's image
};

struct ConfigTable {
  std::string name = "unknown";
  size_t length = 0;
  std::vector<ConfigTableEntry> entries;  // between the first and the end entry
};

struct ModuleFile {
  std::string path;
  Buffer image;
  std::optional<ConfigTable> table;  // only the first of a file counts
};

void fatalError(const std::string& path, const char* message) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), message);
}

void systemError(const std::string& path, const char* call) {
  std::fprintf(stderr, "%s: %s: %s\n", path.c_str(), call, std::strerror(errno));
}

// `bytes` run from the first entry to the end of the file.
std::optional<ConfigTable> readTable(const std::string& path, ByteWriter bytes) {
  if (bytes.Text(kValueOffset, kMagicValue.size() + 1) != kMagicValue) {
    fatalError(path, "Bad table magic value");
    return std::nullopt;
  }
  ConfigTable table;
  for (;;) {
    const ByteWriter entry = bytes.Clip(table.length);
    const std::string name = entry.Text(0, kNameWidth);
    const auto next = static_cast<int32_t>(entry.U32(kNextOffset).value_or(0));
    if (next < 1 && name == kEndName && entry.U8(kValueOffset).value_or(0) == 0) break;
    if (next < static_cast<int32_t>(kValueOffset) || !entry.Has(0, next)) {
      fatalError(path, "Bad end of table");
      return std::nullopt;
    }
    if (table.length > 0) {
      table.entries.push_back({name, entry.Clip(kValueOffset, next - kValueOffset)});
    }
    table.length += next;
  }
  if (!table.entries.empty() && table.entries.front().name == kIdentityName) {
    table.name = table.entries.front().room.Text();
  }
  return table;
}

// False for a damaged table. A file without any is not damaged.
bool findTables(ModuleFile& file) {
  const size_t offset = file.image.view().Chars().find(kTableHeader);
  if (offset == std::string_view::npos) return true;
  file.table = readTable(file.path, file.image.writer().Clip(offset));
  return file.table.has_value();
}

const ConfigTableEntry* findEntry(const ConfigTable& table, std::string_view name) {
  for (const ConfigTableEntry& entry : table.entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::vector<std::string> ModulePaths(const std::string& module) {
  const std::string kernel = ReadHostFacts().os_version;
  if (kernel.empty()) {
    std::fputs("***Unable to retrieve uname() system information...\n", stderr);
    return {};
  }
  return ConfigModulePaths(module, kernel);
}

// Reads the first of the module's paths that opens. Having none is common and not worth a message.
std::optional<ModuleFile> openProgram(const std::string& module) {
  for (const std::string& path : ModulePaths(module)) {
    FileContent content = ReadWholeFile(path, kMaxConfigModuleSize);
    if (content.error == FileError::kOpen) continue;
    if (content.error == FileError::kRead) {
      systemError(path, "read");
    } else if (content.error == FileError::kNoMemory) {
      fatalError(path, "Cannot allocate table");
    } else if (!content) {
      fatalError(path, IsFileExist(path) ? "File too large" : "Not a regular file");
    } else if (ModuleFile file{path, std::move(content.bytes)}; findTables(file)) {
      return file;
    }
    break;
  }
  return std::nullopt;
}

// Copies the file's text into the table's OPTIONS entry. Entries never move or grow.
bool cvapi_set_opt_table_vals(const std::string& path, const ConfigTable& table,
                              const std::string& conf_path) {
  const FileContent conf = ReadWholeFile(conf_path, table.length);
  if (conf.error == FileError::kOpen) {
    std::fprintf(stderr, "mxa_opts: unable to load conf file (%s)!!!\n", conf_path.c_str());
    return false;
  }
  if (conf.error == FileError::kTooLarge) {
    std::fprintf(stderr, "mxa_opts: reduce conf file size --  (max=%d)!!!\n",
                 static_cast<int>(table.length));
    return false;
  }
  if (!conf) {
    std::fputs("mxa_opts: unable to read conf data!!!\n", stderr);
    return false;
  }
  const ConfigTableEntry* options = findEntry(table, kOptionsName);
  if (!options) {
    std::fprintf(stderr, "%s: configuration name \"%s\" undefined\n", path.c_str(), kOptionsName);
    return false;
  }
  const std::string text = conf.bytes.view().Text();
  if (!options->room.PutText(0, text.size() + 1, text)) {
    fatalError(path, "Insufficient room in table for specified config values");
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ConfigModulePaths(const std::string& module, const std::string& release) {
  const char* const kernel = release.c_str();
  const char* const name = module.c_str();
  if (module == "mxa2xxx") {
    return {Format("/lib/modules/%s/kernel/drivers/scsi/mxa2xxx/%s_conf.ko", kernel, name)};
  }
  return {Format("/lib/modules/%s/kernel/drivers/scsi/%s_conf.o", kernel, name),
          Format("/lib/modules/%s/kernel/drivers/addon/mxa2200/%s_conf.o", kernel, name)};
}

std::optional<std::string> cvapi_get_opt_vals(const std::string& module) {
  if (!IsStoreTrusted()) return std::nullopt;
  const auto file = openProgram(module);
  if (!file) return std::nullopt;
  if (!file->table) {
    std::printf("No configuration tables are present\n");
    return std::nullopt;
  }
  const ConfigTableEntry* options = findEntry(*file->table, kOptionsName);
  if (!options) return std::nullopt;
  return options->room.Text(0, kMaxOptionText);
}

bool cvapi_set_opt_vals(const std::string& module, const std::string& conf_path,
                        FileChanges& changes) {
  const auto file = openProgram(module);
  if (!file) return false;
  const std::string name = Cut(Format("%s_conf", module.c_str()), kMaxTableName);
  if (!file->table || file->table->name != name) {
    std::fprintf(stderr, "%s: Configuration table \"%s\" does not exist\n", file->path.c_str(),
                 name.c_str());
    return false;
  }
  if (!cvapi_set_opt_table_vals(file->path, *file->table, conf_path)) return false;
  if (ReplaceStoreFile(file->path, file->image, changes)) return true;
  systemError(file->path, "write");
  return false;
}

bool CanRunDepmod() {
  if (IsProgramUsable(Program::kDepmod)) return true;
  ReportUnusableProgram(Program::kDepmod);
  return false;
}

bool RunDepmod() {
  if (!CanRunDepmod()) return false;
  const std::optional<int> status = RunProgram(Program::kDepmod, {"-a"});
  if (status == 0) return true;
  const char* const path = PlaceOf(Program::kDepmod).path;
  if (status && WIFEXITED(*status)) {
    DrelPrint(kLogError, "%s -a failed (exit status %d)!\n", path, WEXITSTATUS(*status));
  } else if (status) {
    DrelPrint(kLogError, "%s -a was ended by signal %d!\n", path, WTERMSIG(*status));
  } else {
    DrelPrint(kLogError, "Unable to run %s!\n", path);
  }
  return false;
}

}  // namespace kavu
