// The one read of a port's NVRAM copies. A copy that a read fills is marked read in this run; a
// copy whose read fails is marked unread, so that nothing is taken from it or written after it.
#pragma once

#include <optional>

#include "frame/bytes.h"
#include "inventory/records.h"
#include "zdm/nvram.h"

namespace kavu {

// 256 bytes on the 1 and 2 Gb chips, else 512.
uint32_t NvramSize(const DeviceRecord& port);
// The part of a copy that the port uses.
ByteWriter UsedPart(const DeviceRecord& port, NvramCopy& image);

// Reads what the adapter holds now. Returns the API's status; a failure leaves `image` alone.
zdm::Status ReadNvram(const DeviceRecord& port, NvramCopy& image,
                      uint32_t selector = zdm::kNvramCurrent);
// The same into the port's current copy, with a failure traced in the name of `caller`; the copy
// is marked read on success and unread on failure.
zdm::Status RefreshNvram(const char* caller, DeviceRecord& port);
// Marks the port's copy `image` as read in this run, once a read into it has succeeded.
void MarkNvramRead(DeviceRecord& port, const NvramCopy& image);

// Reads again, once, each copy of the port's NVRAM that this run could not read. 0, or the status
// of the read that failed again: then nothing may be taken from the port's NVRAM.
zdm::Status RequireNvram(const char* caller, DeviceRecord& port);
// The port's current copy as this run read it, or read afresh when it was not; nothing when that
// read fails too.
std::optional<NvramCopy> CurrentNvramAsRead(const DeviceRecord& port);
// The one read of a numbered variable of an image: nothing when the image is shorter than the
// port's or the API could not read the variable, which is then neither written nor shown.
std::optional<uint32_t> ReadNvramVariable(const DeviceRecord& port, ByteView image,
                                          uint32_t variable);
// A variable of the current copy as CurrentNvramAsRead gives it; nothing when it cannot be read.
std::optional<uint32_t> CurrentNvramVariable(const DeviceRecord& port, uint32_t variable);

}  // namespace kavu
