#include "menus/control.h"

#include "frame/console.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/settings.h"
#include "inventory/adapter_list.h"
#include "inventory/capabilities.h"

namespace kavu {
namespace {

EnabledMenus enabled_menus;

// The menu configuration file has no say in this.
EnabledMenus MC_ParseConfigFile() {
  Trace("MC_ParseConfigFile: Found %s HBA.",
        DetectSupportedAdapter() ? "supported" : "unsupported");
  const bool ioctl = DetectLinuxIOCTLModuleDriver();
  Trace("MC_ParseConfigFile: bIsIoctlDriver=%d", ioctl);
  const bool vmware = !ioctl && DetectLinuxVmWareDriver();
  Trace("MC_ParseConfigFile: bIsVMwareDriver=%d", vmware);
  const bool native = !ioctl && !vmware;
  const bool inbox = native && DetectLinuxSysFSDriver();
  Trace("MC_ParseConfigFile: bIsInboxDriver=%d", inbox);
  const bool full_featured = native && !inbox;

  const EnabledMenus menus{
      .bEnableHBAParametersMenu = true,
      .bEnableTargetPersistentBindingMenu = full_featured,
      .bEnableBootDeviceMenu = true,
      .bEnableVirtualPortMenu = vmware || (native && IsLinuxVPortSupportsDriver() != 0),
      .bEnableTargetLinkSpeedMenu = Detect4GbHBA() || Detect8GbHBA() || Detect16GbHBA(),
      .bEnableDriverParametersMenu = full_featured,
      .bEnableSelectiveLUNsMenu = full_featured,
      .bEnablePersistentNamesMenu = native && !isLinux24Kernel(),
      .bEnableQoSMenu = vmware && IsSettingOn("node.hba.virtual.qos.enable"),
  };
  Trace("MC_ParseConfigFile: exit");
  return menus;
}

}  // namespace

int InitFCMenus() {
  Trace("InitFCMenus: Menu Config file=%s", GetMenuConfigFileName().c_str());
  enabled_menus = MC_ParseConfigFile();
  output.bMenu = true;
  Trace("InitFCMenus: exit 0");
  return 0;
}

const EnabledMenus& GetEnabledMenus() { return enabled_menus; }

}  // namespace kavu
