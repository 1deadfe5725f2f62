// The refusals and guards that the branches of the dispatcher share.
#include "cli/branch.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/records.h"
#include "report/outcome.h"

namespace kavu {

int RefuseOperation() { return ReportFailure(kFeatureUnavailable, "%s", kFeatureUnavailableText); }

int RefuseForSelectedAdapter() {
  return ReportFailure(kFeatureUnavailable, "This feature is not supported with selected HBA!");
}

int RefuseUnsupportedOption() { return ReportFailure(kFeatureUnavailable, kUnsupportedText); }

int RefuseWithoutAdapter() { return ReportFailure(kSingleAdapterRequired, kSpecifyAdapterText); }

int RefuseDriver() {
  return ReportFailure(kDriverUnsupported, "Feature is unsupported with current driver!");
}

int RefuseOs() {
  return ReportFailure(kOsUnsupported, "This feature is not supported with current OS!");
}

int RefuseModel(const DeviceRecord& port) {
  return Report(NotSupportedOnModel(port, kModelUnsupported));
}

int RefuseModelByName(const DeviceRecord& port) {
  return ReportFailure(kModelUnsupported, "This feature is not supported with HBA (%s - %s)!",
                       ColonHex(port.wwpn()).c_str(), DisplayModel(port).c_str());
}

int NeedsStandardDriver() {
  const bool other =
      DetectLinuxSysFSDriver() || DetectLinuxIOCTLModuleDriver() || DetectLinuxVmWareDriver();
  return other ? RefuseDriver() : 0;
}

int NeedsNoIoctlDriver() { return DetectLinuxIOCTLModuleDriver() ? RefuseDriver() : 0; }

int NeedsNoVmwareDriver() { return DetectLinuxVmWareDriver() ? RefuseOs() : 0; }

int NeedsPhysicalPort(const DeviceRecord& port) {
  return isVirtualPortHBA(port) ? Report(NotOnVirtualPort(port)) : 0;
}

}  // namespace kavu
