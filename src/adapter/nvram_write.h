// The validity of an NVRAM image, and the write that keeps the aux image status in step.
#pragma once

#include <string>

#include "adapter/region_restore.h"
#include "adapter/verified_write.h"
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

// An image handed to the adapter, as StoreNvram leaves it.
struct NvramStore {
  zdm::Status written = zdm::kOk;  // WriteNVRamVerified's answer
  int switched = 0;                // CoreUpdateAuxImageStatus's result after a write that went out
  // After a failure, what the adapter then holds, and which copy of it is in use when a failed
  // switch moved it.
  InForce after;

  // The new image is the one in use.
  bool in_use() const;
  // Written, or switched to, without the read-back that would prove it; an image that could not
  // be read back and whose switch failed outright is put back instead.
  bool unverified() const;
};

// Whether a store on the port switches the copy in use, which the aux records that its card's
// ports share choose: a change of its NVRAM then moves what each port of the card runs from.
bool NvramStoreSwitchesCopy(const DeviceRecord& port);

// Writes a whole image and, on a chip with two copies, makes its copy the one in use: that switch,
// and on a chip with one copy the write, is what puts the image in force. An image that the adapter
// took but that could not be read back is switched to as well, as a clean store leaves it. When the
// image reads back damaged, the write is refused but changed what the adapter held, or the switch
// fails (also after an image that could not be read back), `old` (the image as this run read it;
// empty when it was not) is written back through the one put-back rule (WriteRestoring); `in_force`
// then says whether it holds again, or what the adapter holds instead, as a read of it shows, and
// names the copy in use when a failed switch moved it.
NvramStore StoreNvram(const DeviceRecord& port, ByteWriter image, ByteView old);

// Which image the adapter holds now: `image` (kNewInForce), `old` (kPreviousKept), a damaged one,
// or one that cannot be read (kUnverified).
Held NvramHeld(const DeviceRecord& port, ByteView image, ByteView old);

// What holds once `image` is stored over `old` (the image as this run read it) and the reload
// fails: the new settings, or the previous ones when the image changed nothing and no switch to
// another copy put it in use.
Held HeldAfterFailedReload(const DeviceRecord& port, ByteView image, ByteView old);
// Its words.
const char* InForceAfterFailedReload(const DeviceRecord& port, ByteView image, ByteView old);

// The two ways in which CoreUpdateNVRam succeeds.
inline constexpr int kNvramWrittenNeedsReboot = 50;
inline constexpr int kNvramWrittenAndReloaded = 51;

// Writes a whole image, which the device API seals in place. With `activate` the firmware reloads
// it. A failure is a negative core status: kCoreReadFailed when the image was written but could not
// be read back, or the switch to its copy was written but not read back; kCoreMiscompare when it
// reads back other bytes; else kCoreFailure. After a damaged image or a failed switch, the port's
// current copy, if this run read it, is written back once.
int CoreUpdateNVRam(const DeviceRecord& port, ByteWriter image, bool activate);
// The same; after a failure, `in_force` is what the adapter holds (StoreNvram), and after a
// failed reload that the new image is stored.
int CoreUpdateNVRam(const DeviceRecord& port, ByteWriter image, bool activate, InForce& in_force);

}  // namespace kavu
