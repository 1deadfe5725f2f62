#include "support/interrupt.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace kavu::test {
namespace {

struct Armed {
  std::atomic<int> signal = 0;
  std::atomic<int> left = 0;
};
Armed armed;

}  // namespace

void RaiseInSync(int signal, int nth) {
  armed.left = nth;
  armed.signal = signal;
}

}  // namespace kavu::test

// Takes the place of the C library's for the whole test program; it only syncs unless armed.
extern "C" int fsync(int descriptor) {
  const int result = static_cast<int>(syscall(SYS_fsync, descriptor));
  auto& armed = kavu::test::armed;
  if (armed.signal != 0 && --armed.left == 0) raise(armed.signal.exchange(0));
  return result;
}
