#include "frame/host_type.h"

#include "frame/os.h"
#include "frame/text.h"

namespace kavu {
namespace {

std::string g_HostType;
std::string g_HostVersion;

}  // namespace

bool g_bIsIA64Host = false;

void getHostSystemType() {
  g_HostType = OSSGetHostInformation().os_type;
  g_HostVersion = OSSGetHostInformation().os_version;
}

bool isHostSystemType(std::string_view text) {
  return !g_HostType.empty() && Contains(g_HostType, text);
}

const std::string& OSSGetHostType() { return g_HostType; }

const std::string& OSSGetHostVersion() { return g_HostVersion; }

}  // namespace kavu
