#include "vport/edif/host_config.h"

#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/process.h"
#include "frame/status.h"
#include "inventory/core_state.h"
#include "vport/edif/config_path.h"
#include "vport/edif/lookup.h"
#include "vport/edif/reader.h"
#include "vport/edif/writer.h"

namespace kavu {

std::string EDifConfigFile() { return EDifConfigFileIn(CoreGetEDiffConfigPath()); }

EDifConfig LoadEDifConfig() {
  EDifConfig config;
  const std::string refused = CoreGetRefusedEDiffConfig();
  config.path = CoreGetEDiffConfigPath().empty() && !refused.empty() ? refused : EDifConfigFile();
  // Nothing is read from a file that another user could change.
  if (CoreGetEDiffConfigPath().empty() && !CoreGetUntrustedEDiffConfig().empty()) {
    config.untrusted = CoreGetUntrustedEDiffConfig();
    config.status = kEDifFileMissing;
    return config;
  }
  config.not_regular = IsAnythingAt(config.path) && !IsFileExist(config.path);
  const EDifReading reading = ReadEDifConfigFile(config.list, config.path);
  config.status = config.not_regular ? kEDifFileMissing : reading.status;
  config.broken_line = reading.broken_line;
  config.repeated_line = reading.repeated_line;
  if (config) CoreEDifConfigDisplay(config.list);
  return config;
}

std::optional<std::string> EDifViewRefusal(const EDifConfig& config) {
  if (!config.untrusted.empty()) return config.untrusted;
  if (config.not_regular) {
    return Format("Config file %s is not a regular file. Command aborted!", config.path.c_str());
  }
  if (config && config.broken_line) {
    return Format("Config file %s does not parse at line %zu. Command aborted!",
                  config.path.c_str(), *config.broken_line);
  }
  return std::nullopt;
}

std::optional<std::string> EDifEditRefusal(const EDifConfig& config) {
  if (auto refusal = EDifViewRefusal(config)) return refusal;
  if (config && config.repeated_line) {
    return Format("Config file %s sets a key again at line %zu. Command aborted!",
                  config.path.c_str(), *config.repeated_line);
  }
  return std::nullopt;
}

EDifConfig LoadEDifConfigOrSay() {
  EDifConfig config = LoadEDifConfig();
  if (!config.untrusted.empty()) {
    vumoPrint("%s", config.untrusted.c_str());
  } else if (!config) {
    vumoPrint(kEDifReadErrorFormat, EDifConfigFile().c_str());
  }
  return config;
}

int SaveEDifConfig(const EDifConfigList& list) {
  if (CoreEDifConfigWriteToFile(list, EDifConfigFile()) != kEDifFileDone) return kEDifNotApplied;
  return CoreRestartStrongSwanService() == 0 ? kOk : kRebootRequired;
}

int TestEDiffConfig() { return LoadEDifConfig().status; }

int GetEDifConfigAlgorithmKeyInfo(std::string_view key, std::string& value) {
  const EDifConfig config = LoadEDifConfig();
  if (!config) return kEDifUnreadable;
  const EDifPosition position = configGetGroupIndex(config.list, key, EDifKind::kAlgorithm);
  if (!position) return kEDifNothingFound;
  const EDifConfigEntry& entry = config.list[*position];
  if (entry.type == EDifType::kStructure) return kEDifRefused;
  value = entry.text();
  return kOk;
}

}  // namespace kavu
