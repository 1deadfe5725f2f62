#pragma once

namespace kavu {

struct DeviceRecord;

inline constexpr int kFceTraceUnreadable = 202;

// Saves the firmware's FC event trace. Without a file name it only reads it, and gives 8.
int GetAdapterFCTrace(const DeviceRecord& port, const char* file_name);

}  // namespace kavu
