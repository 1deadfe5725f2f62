#include "vport/edif/config_path.h"

#include "frame/files.h"
#include "frame/log.h"
#include "frame/settings.h"
#include "inventory/core_state.h"

namespace kavu {

std::string EDifConfigFileIn(const std::string& directory) { return directory + "/auth-els.conf"; }

int DRELSetEDiffConfigPath() {
  CoreForgetUntrustedEDiffConfig();
  for (const char* key : {"node.agent.edif.config.path", "node.agent.edif.source.path"}) {
    const auto directory = GetTextSetting(key);
    if (!directory) continue;
    const std::string path = EDifConfigFileIn(*directory);
    Trace("DRELSetEDiffConfigPath: %s", path.c_str());
    if (!CoreGetFullPathName(path)) continue;
    if (const auto trusted = CoreTrustedEDiffConfigDirectory(*directory)) {
      CoreSetEDiffConfigPath(*trusted);
    }
    return 0;
  }
  return -1;
}

}  // namespace kavu
