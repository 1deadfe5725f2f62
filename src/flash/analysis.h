// Tells whether a multiboot image file suits an adapter, and what it holds. Nothing is written.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// With `detail` the whole layout table is listed. 0 when it suits, 5 when it does not, or why the
// file could not be judged.
int AnalyzeFlashImageFile(const DeviceRecord& port, const std::string& path, bool detail);

}  // namespace kavu
