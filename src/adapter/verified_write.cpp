/*
 * Wraps a write between a private copy and a read-back, and folds both results into one status.
 * CompareReadBack supplies the usual comparison for callers whose check is a plain read.
 */
#include "adapter/verified_write.h"

#include "frame/buffer.h"
#include "frame/log.h"

namespace kavu {

zdm::Status VerifiedWrite(ByteView meant, const WriteStep& write, const ReadBackStep& check) {
  // The write may change the caller's buffer; only this copy says what was meant.
  const auto copy = Buffer::CopyOf(meant);
  if (!copy) return zdm::kNoMemory;
  const zdm::Status status = write();
  if (!IsHeld(status)) return status;
  switch (check(*copy)) {
    case ReadBack::kSame:
      // The write's own status is passed on, so that a needed reboot is not lost behind a good
      // comparison.
      return status;
    case ReadBack::kDiffers:
      Trace("VerifiedWrite: The adapter does not hold what was written!");
      return zdm::kCopyError;
    case ReadBack::kUnreadable:
      break;
  }
  Trace("VerifiedWrite: Written, but what the adapter holds could not be read back!");
  return kWrittenNotVerified;
}

const char* VerifiedWriteText(zdm::Status status) {
  return status == kWrittenNotVerified ? "Written, but could not be verified"
                                       : ZDGetErrorString(status);
}

ReadBack CompareReadBack(ByteView meant, const std::function<zdm::Status(ByteWriter)>& read) {
  auto found = Buffer::Allocate(meant.size());
  // A buffer that cannot be had counts like a failed read: nothing was compared, so it must not be
  // reported as a difference.
  if (!found || read(found->writer()) != zdm::kOk) return ReadBack::kUnreadable;
  return found->view() == meant ? ReadBack::kSame : ReadBack::kDiffers;
}

}  // namespace kavu
