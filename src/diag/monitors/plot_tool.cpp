#include "diag/monitors/plot_tool.h"

#include <sys/stat.h>

#include "frame/paths.h"
#include "frame/settings.h"
#include "frame/text.h"

namespace kavu {
namespace {

std::string g_ExternalPlotToolPath;

}  // namespace

int DRELSetExternalPlotToolPath(std::string_view path) {
  g_ExternalPlotToolPath = Cut(path, kMaxPathLength);
  return 0;
}

int DRELFindExternalPlotToolPath() {
  g_ExternalPlotToolPath.clear();
  const std::optional<std::string> directory = GetTextSetting("node.app.external.plot.path");
  if (!directory) return -1;
  const std::string path = Cut(*directory + "/gnuplot", kMaxPathLength);
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0 || !(status.st_mode & S_IXUSR)) return -1;
  return DRELSetExternalPlotToolPath(path);
}

const std::string& CoreGetExternalPlotToolPath() { return g_ExternalPlotToolPath; }

}  // namespace kavu
