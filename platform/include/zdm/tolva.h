// The one call through which the Tolva FCoE bridge chip is managed.
#pragma once

#include <cstddef>

#include "zdm/types.h"

namespace zdm {

enum class TolvaCommand : uint16_t { kReset = 1, kGetVersion = 2, kUpdate = 3, kManage = 4 };

// Of the command kManage, with the parameters that each takes.
enum class TolvaAccess : uint16_t {
  kReadMemory = 0,   // the address
  kWriteMemory = 1,  // the address
  kConfigure = 2,    // a TolvaSetting and its two words
  kGetInfo = 3,      // a TolvaInfo and its context
};

// A setting belongs to the chip port of the handle, unless it is marked as shared.
enum TolvaSetting : uint32_t {
  kTolvaSetPortType = 2,    // the type; nothing
  kTolvaSetCos = 3,         // nothing; the class of service
  kTolvaSetPause = 4,       // nothing; mask << 8 | type
  kTolvaSetTimeouts = 5,    // shared: the retry count; update time-out << 16 | chip time-out
  kTolvaSetFcoeConfig = 6,  // shared: FC-MAP << 8 | frame format; nothing
};

enum TolvaInfo : uint32_t {
  kTolvaLogLayout = 1,
  kTolvaLog = 2,  // the context is the log's id
  kTolvaPortStatistics = 3,
  kTolvaLifStatistics = 4,
  kTolvaAsicStatistics = 5,
  kTolvaParameters = 6,
  kTolvaPanicRecord = 7,
};

// Contexts of the statistics. Each is that of chip port 0; the next number is that of port 1.
inline constexpr uint32_t kTolvaEthernet = 0;  // port and LIF
inline constexpr uint32_t kTolvaNslPort = 2;
inline constexpr uint32_t kTolvaFcPort = 4;
inline constexpr uint32_t kTolvaFcLif = 2;
inline constexpr uint32_t kTolvaCpuLif = 6;  // there is only one

// Bits of PortProperty::link_state3. The second has one meaning after an update, and another else.
inline constexpr uint16_t kLinkTolvaLoggedIn = 0x08;
inline constexpr uint16_t kLinkTolvaGolden = 0x04;
inline constexpr uint16_t kLinkTolvaBack = 0x04;

inline constexpr uint16_t kTolvaUpdateOption = 2;

union TolvaMgtRequest {
  struct Manage {
    TolvaAccess operation;
    std::array<uint32_t, 3> parameters;
    uint32_t size;  // of `data`; on return, the bytes transferred
    uint8_t* data;
  };
  struct Update {
    uint16_t option;
    uint32_t size;
    const uint8_t* image;
  };

  Reserved<32> zeroed{};
  uint16_t reset_option;
  uint32_t version;  // major << 16 | minor << 8 | sub-minor
  Update update;
  Manage manage;
};
static_assert(sizeof(TolvaMgtRequest) == 32);
static_assert(offsetof(TolvaMgtRequest::Update, size) == 4);
static_assert(offsetof(TolvaMgtRequest::Update, image) == 8);
static_assert(offsetof(TolvaMgtRequest::Manage, parameters) == 4);
static_assert(offsetof(TolvaMgtRequest::Manage, size) == 16);
static_assert(offsetof(TolvaMgtRequest::Manage, data) == 24);

}  // namespace zdm

extern "C" zdm::Status ZDTolvaMgt(zdm::Handle handle, zdm::TolvaCommand command,
                                  zdm::TolvaMgtRequest* request);
