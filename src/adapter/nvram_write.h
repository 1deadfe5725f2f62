// The validity of an NVRAM image, and the write that keeps the aux image status in step.
#pragma once

#include "frame/bytes.h"
#include "zdm/status.h"

namespace kavu {

struct DeviceRecord;

// Whether the image starts with the NVRAM signature.
bool CoreIsValidNvramSignature(ByteView image);
// Whether it does, and its words sum to 0.
bool CoreIsValidNvram(ByteView image);
// Whether it does, and the checksum that the adapter seals at its end holds: the bytes of a
// 256-byte image sum to 0, the 32-bit words of a larger one do.
bool CoreIsSealedNvram(ByteView image);

// Whether the port's current copy, as this run read it, carries the signature and the seal. A
// write of a part of the NVRAM keeps the rest as that copy has it, and is refused when it does not.
bool IsSealedCurrentNvram(const DeviceRecord& port);

// Writes a whole image through the verified write, and answers as VerifiedWrite does. The API
// seals `image` in place; the image read back must be sealed and hold, outside its seal, what was
// meant.
zdm::Status WriteNVRamVerified(const DeviceRecord& port, ByteWriter image);

// The two ways in which CoreUpdateNVRam succeeds.
inline constexpr int kNvramWrittenNeedsReboot = 50;
inline constexpr int kNvramWrittenAndReloaded = 51;

// Writes a whole image, which the device API seals in place. With `activate` the firmware reloads
// it. A failure is a negative core status: kCoreReadFailed when the image was written but could not
// be read back, or the switch to its copy was written but not read back; kCoreMiscompare when it
// reads back other bytes, after which the port's current copy, if this run read it, is written
// back once; else kCoreFailure.
int CoreUpdateNVRam(const DeviceRecord& port, ByteWriter image, bool activate);

}  // namespace kavu
