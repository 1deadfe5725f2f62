// Image files of every kind from one line of text, for tests and for tools/mkimage:
//   WriteBytes("new.bin", BuildImage("zolt version=2.6.0 0x01=9.15.2 without=0x11"));
#pragma once

#include <string_view>

#include "frame/bytes.h"

namespace kavu::test {

inline constexpr std::string_view kDescriptionHelp = R"(A description is a kind, then settings.

glennor, r7n, kesra, pavon, fenno, zolt: a multiboot image for the simulator's boards
  version=2.5.10  ffv=16.20.7.9  table=5  level=1    the layout table's header
  device=0x2071         the chip that the FC boot code is built for
  board=0x1077:0x02E2   the one board that the image serves, by its subsystem ids
  0x01=9.15.2           the version of the component for a region; adds it if need be
  without=0x11          leaves a component out
  only=0xBA             that component alone, as a file of its own
  pldm                  wraps the image in a PLDM package

Files without a layout table, each with device=, version= and vendor= (of the boot images):
  boot       BIOS, FCode and EFI in 256 KiB, for the 0x2532
  firmware   RISC firmware in 256 KiB, for the 0x2532; multiboot=3.1.0 is its version block
  flash      both, the firmware at 512 KiB, for the 0x2322; edc adds the EDC block
  rom        the 128 KiB BIOS of the oldest cards, for the 0x2312; standard is for one chip alone
  tolva      firmware of the Tolva chip
)";

// Throws std::invalid_argument for a word that it does not understand.
Bytes BuildImage(std::string_view description);

}  // namespace kavu::test
