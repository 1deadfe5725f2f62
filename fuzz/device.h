// A stand-in for the device API and the HBA API that answers from a fuzzer's input, so that a
// reader of device replies is fed bytes directly, with no simulated machine behind it.
#pragma once

#include <optional>

#include "frame/bytes.h"
#include "zdm/regions.h"

namespace kavu::fuzz {

// The handle of the one port and of the one adapter that the stand-in has.
inline constexpr uint32_t kStandInHandle = 0x5EED;

// While answering, the flash has one region, erased at the start of each input.
inline constexpr uint32_t kStandInRegion = 0x70;
inline constexpr size_t kStandInRegionSize = 8192;  // room for an MPI configuration table
ByteView StandInFlash();
// The bytes that the last read of one of the regions below was given, as its reader received them.
std::optional<ByteView> LastAnswer(uint32_t region);
// The layout lists these too, of the same size, and their reads answer from the input.
inline constexpr uint32_t kAnsweredRegions[] = {
    zdm::region::kImageStatus, zdm::region::kImageStatusSecondary, zdm::region::kAuxImageStatus,
    zdm::region::kAuxImageStatusSecondary};

// The subsystem ids that the stand-in's NVRAM holds, whatever the copy.
inline constexpr uint16_t kStandInSubsystemVendor = 0x1077;
inline constexpr uint16_t kStandInSubsystemDevice = 0x0000;

// For its lifetime, the calls of device.cpp answer from `input`: each reply takes the next piece,
// a 16-bit length and that many bytes, cut to the room offered; the rest of the room is left
// as it was. The length's top
// bit makes a SCSI reply a CHECK CONDITION with the bytes as its sense. When the input is used up,
// calls fail. Outside such a scope every call goes on to the simulator.
class Answering {
 public:
  explicit Answering(ByteView input);
  ~Answering();
  Answering(const Answering&) = delete;
  Answering& operator=(const Answering&) = delete;
};

}  // namespace kavu::fuzz
