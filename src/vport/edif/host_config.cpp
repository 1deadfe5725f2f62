#include "vport/edif/host_config.h"

#include "frame/console.h"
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
  config.status = CoreEDifConfigCreateListFromFile(config.list, EDifConfigFile());
  if (config) CoreEDifConfigDisplay(config.list);
  return config;
}

EDifConfig LoadEDifConfigOrSay() {
  EDifConfig config = LoadEDifConfig();
  if (!config) vumoPrint(kEDifReadErrorFormat, EDifConfigFile().c_str());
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
