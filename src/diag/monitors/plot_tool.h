// Where the external plotting program is.
#pragma once

#include <string>
#include <string_view>

namespace kavu {

// Always 0.
int DRELSetExternalPlotToolPath(std::string_view path);
// Looks in the directory that node.app.external.plot.path names. 0, or -1 with no path kept.
int DRELFindExternalPlotToolPath();
// Empty when there is none.
const std::string& CoreGetExternalPlotToolPath();

}  // namespace kavu
