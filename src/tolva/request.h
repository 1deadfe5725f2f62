// The requests that the Tolva chip takes. Each holds the process-wide lock, and none prints.
#pragma once

#include <span>
#include <string>

#include "frame/buffer.h"
#include "frame/wwn.h"
#include "tolva/tolva_status.h"
#include "zdm/tolva.h"

namespace kavu {

struct DeviceRecord;

// The most bytes that one request carries, either way.
inline constexpr uint32_t kTolvaDataLimit = 32768;
inline constexpr size_t kTolvaSegmentSize = 0x10000;

struct TolvaStatus {
  int status = kOk;
  std::string message;  // why it failed
};

struct TolvaVersion : TolvaStatus {
  uint32_t version = 0;
  bool golden = false;  // the chip runs its fallback image
};

struct TolvaReply : TolvaStatus {
  std::array<uint32_t, 3> parameters{};  // as the chip gave them back
  Buffer data;

  // Whether there was no room for a reply, so that the chip was never asked.
  bool missing() const { return status == kNoMemory; }
};

// What TolvaManage is to do.
struct TolvaManageBlock {
  zdm::TolvaAccess Operation;
  uint32_t StartingAddr = 0;  // of memory
  uint32_t InfoDataType = 0;  // of information
  uint32_t InfoContext = 0;
  uint32_t TotalByteCount = 0;  // of memory
  ByteView data;                // to write; what it lacks is written as zeros
};

inline constexpr uint32_t kTolvaAccessPort = 0;
inline constexpr uint32_t kTolvaTrunkPort = 1;
inline constexpr uint32_t kTolvaStandardPause = 1;
inline constexpr uint32_t kTolvaPriorityPause = 2;
inline constexpr uint32_t kTolvaPreT11Frames = 0;
inline constexpr uint32_t kTolvaT11Frames = 1;

// The settings of one chip port. Time-outs are in units of 100 ms.
struct TolvaParams {
  uint32_t port_selection = 0;
  uint32_t port_type = 0;
  uint32_t pause_type = 0;
  uint32_t cos = 0;
  uint32_t update_timeout = 0;
  uint32_t chip_timeout = 0;
  uint32_t retry_count = 0;
  uint32_t pause_mask = 0;   // bit n pauses priority n
  uint32_t fcoe_config = 0;  // the frame format
  uint32_t fcoe_config_min = 0;
  uint32_t fcoe_config_max = 0;
  uint32_t fcoe_config_enable = 0;  // whether the frame format and the FC-MAP can be written
  PortId fc_map{};
};

TolvaStatus ResetTolvaASIC(const DeviceRecord& port, uint16_t option = 0);
TolvaVersion GetTolvaFWVersion(const DeviceRecord& port);
// Sends the segments as one image, and waits up to 20 seconds for the port to log in again.
TolvaStatus UpdateTolvaFirmware(const DeviceRecord& port, std::span<const ByteView> segments);

// Reads or writes memory, or gets information.
TolvaReply TolvaManage(const DeviceRecord& port, const TolvaManageBlock& block);
// The same, and it also configures: every setting of `params` is sent, even after a failure.
TolvaReply TolvaManage_V2(const DeviceRecord& port, const TolvaManageBlock& block,
                          const TolvaParams& params);
// TolvaManage, for information.
TolvaReply GetTolvaInfo(const DeviceRecord& port, zdm::TolvaInfo type, uint32_t context = 0);

}  // namespace kavu
