// Saving a port's flash to a file.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// Saves the whole flash, or the option ROM of the oldest chips, and reports the outcome.
int SaveFlashToFile(const DeviceRecord* port, const std::string& path);

}  // namespace kavu
