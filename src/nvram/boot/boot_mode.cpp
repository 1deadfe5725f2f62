/*
 * Keeps one boot mode for the whole process, BIOS until set.
 */
#include "nvram/boot/boot_mode.h"

namespace kavu {
namespace {

uint8_t boot_mode = kBootModeBios;

}  // namespace

void SetBfsConfigMode(uint8_t mode) {
  if (mode == kBootModeBios) {
    boot_mode = mode;
  } else if (mode == kBootModeUefi || mode == kBootModeNvme) {
    // From 1, UEFI gives 2; NVMe after that gives 6.
    boot_mode = (boot_mode & ~kBootModeBios) | mode;
  }
}

uint8_t GetBfsConfigMode() { return boot_mode; }

}  // namespace kavu
