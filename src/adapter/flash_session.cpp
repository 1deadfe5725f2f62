#include "adapter/flash_session.h"

#include "adapter/retry.h"
#include "frame/log.h"
#include "inventory/records.h"
#include "zdm/flash.h"

namespace kavu {
namespace {

// The adapter answers so for a session that is not the one open, which asking again cannot close.
constexpr bool MayCloseLater(zdm::Status status) {
  return status != zdm::kOk && status != zdm::kInvalidParameter;
}

constexpr RetryPolicy kCloseRetries = {.tries = 3, .pause_seconds = 1, .retried = MayCloseLater};

}  // namespace

zdm::Status EndFlashSession(const DeviceRecord& port, uint32_t session) {
  return CallWithRetries(
      kCloseRetries, [&] { return ZDEndFlashUpdate(port.handle, 0, session); },
      [](zdm::Status status) {
        Trace("EndFlashSession: session not closed (0x%x - %s), asking again", status,
              ZDGetErrorString(status));
      });
}

}  // namespace kavu
