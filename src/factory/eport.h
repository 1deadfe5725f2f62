// The update of the four E-port (DCBX) regions of a Kesra or Pavon adapter.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// Builds and checks every region, then writes them, and reports: 0, 201, or the first failure.
int UpdateAdapterEPortRegions(const DeviceRecord& port, const std::string& path);

}  // namespace kavu
