// The one verified write. Every write to adapter flash, NVRAM, a region or the bridge chip goes
// through it: a copy of what was meant is made before the write, the write is made, and what the
// adapter then holds is read back and compared with the copy. A difference is the write's failure;
// a read-back that could not be made is its own answer, kWrittenNotVerified ("written, not
// verified"): the adapter took the write, and nobody knows what it holds.
//
// Callers turn the answers into their own step's text and result:
//   zdm::kOk, zdm::kRebootNeeded   written and read back the same (IsHeld)
//   zdm::kNoMemory                 no copy could be made; nothing was written
//   any other status of the write  the adapter refused the write; nothing was compared
//   zdm::kCopyError                written, and the adapter holds other bytes
//   kWrittenNotVerified            written, and the read-back could not be made
// A caller that writes a series stops at the first answer that is not IsHeld, and activates or
// switches nothing after it.
#pragma once

#include <functional>

#include "frame/bytes.h"
#include "zdm/status.h"

namespace kavu {

// Written, but the read-back that would prove it could not be made. No device call answers it.
inline constexpr zdm::Status kWrittenNotVerified = 0x2000FFF0;

// What a read-back found.
enum class ReadBack { kSame, kDiffers, kUnreadable };

// Whether a verified write's answer says that the adapter holds what was meant.
constexpr bool IsHeld(zdm::Status status) {
  return status == zdm::kOk || status == zdm::kRebootNeeded;
}

// Whether the adapter took the write, whatever the read-back found.
constexpr bool WasWritten(zdm::Status status) {
  return IsHeld(status) || status == zdm::kCopyError || status == kWrittenNotVerified;
}

// The words for a verified write's answer in a failure message: kWrittenNotVerified's own, else
// the device API's text of the status.
const char* VerifiedWriteText(zdm::Status status);

// Hands the bytes to the adapter; answers the device API's status.
using WriteStep = std::function<zdm::Status()>;
// Compares what the adapter now holds with `meant`, the copy made before the write.
using ReadBackStep = std::function<ReadBack(ByteView meant)>;

// Copies `meant`, runs `write`, and when the adapter took it (IsHeld), runs `check` on the copy.
// The answers are in the table above.
zdm::Status VerifiedWrite(ByteView meant, const WriteStep& write, const ReadBackStep& check);

// A check that reads `meant.size()` bytes with `read` (the device API's status) and compares.
ReadBack CompareReadBack(ByteView meant, const std::function<zdm::Status(ByteWriter)>& read);

}  // namespace kavu
