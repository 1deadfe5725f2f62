#include "frame/version.h"

#include "frame/console.h"
#include "frame/format.h"

namespace kavu {

const char* AppBuildDate() { return __DATE__ " " __TIME__; }

std::string GetAppVersion() {
  return Format("%d.%d.%d.%d %s", kAppMajor, kAppMinor, kAppSubVersion, kAppBuild, AppBuildDate());
}

void DisplayVersion() {
  vumoPrint("%s", kAppName);
  vumoPrint("Version %d.%d.%d (Build %d)%s", kAppMajor, kAppMinor, kAppSubVersion, kAppBuild,
            kAppBuildSuffix);
  vumoPrint("%s", kAppLegalNotice);
  vumoPrint("Build Type:  %s", kAppBuildType);
  vumoPrint("Build Date:  %s", AppBuildDate());
}

}  // namespace kavu
