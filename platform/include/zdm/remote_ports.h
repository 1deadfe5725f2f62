// The roles and the encryption state of the remote ports that a Zolt port is logged in to.
#pragma once

#include "zdm/types.h"

namespace zdm {

// Bits of RemotePort::flags.
inline constexpr uint8_t kRemoteInitiator = 1U << 0;
inline constexpr uint8_t kRemoteTarget = 1U << 1;
inline constexpr uint8_t kRemoteNvme = 1U << 2;
inline constexpr uint8_t kRemoteFcp = 1U << 3;
inline constexpr uint8_t kRemoteSecure = 1U << 4;
inline constexpr uint8_t kRemoteOnline = 1U << 5;

// Values of RemotePort::auth_state.
inline constexpr uint32_t kAuthNotApplicable = 0;
inline constexpr uint32_t kAuthNeeded = 1;
inline constexpr uint32_t kAuthPending = 2;
inline constexpr uint32_t kAuthFailed = 3;
inline constexpr uint32_t kAuthComplete = 4;
inline constexpr uint32_t kAuthTerminate = 5;

struct RemotePort {
  PortId port_id;
  uint8_t reserved1;
  uint8_t flags;
  Reserved<3> reserved2;
  Wwn port_name;
  Wwn node_name;
  Reserved<8> reserved3;
  uint32_t auth_state;
  uint32_t auth_failures;
  uint32_t auth_successes;
  Reserved<20> reserved4;
};
static_assert(sizeof(RemotePort) == 64 && offsetof(RemotePort, auth_state) == 32);

// Followed by RemotePort entries.
struct RemotePortHeader {
  uint16_t count;  // in: the room; out: the entries written
  uint16_t total;  // the remote ports that the driver has
  uint8_t version;
  Reserved<27> reserved;
};
static_assert(sizeof(RemotePortHeader) == 32);

// Values of SecurePort::remote_type.
inline constexpr uint8_t kSecureTarget = 1;
inline constexpr uint8_t kSecureInitiator = 2;
inline constexpr uint8_t kSecureInitiatorTarget = 3;
// Values of SecurePort::remote_state.
inline constexpr uint8_t kSecureStateBad = 0;
inline constexpr uint8_t kSecureStateGood = 1;

struct SecurePort {
  PortId port_id;
  uint8_t reserved1;
  Wwn port_name;
  uint8_t remote_type;
  uint8_t remote_state;
  uint8_t auth_state;  // 0 undefined, 1 rekey, 2 needed, 3 ELS received
  uint8_t version;
  std::array<uint8_t, 3> version_bytes;
  Reserved<53> reserved2;
};
static_assert(sizeof(SecurePort) == 72 && offsetof(SecurePort, remote_type) == 12);

// Followed by SecurePort entries.
struct SecurePortHeader {
  uint8_t count;  // in: the room; out: the entries there are
  Reserved<39> reserved;
};
static_assert(sizeof(SecurePortHeader) == 40);

}  // namespace zdm

// `address` is the port's own port id.
extern "C" {

zdm::Status ZDGetRemotePortInfo(zdm::Handle handle, const zdm::PortAddress* address, void* buffer,
                                uint32_t size);
// kBufferTooSmall when there are more entries than room.
zdm::Status ZDGetSecurePortInfo(zdm::Handle handle, const zdm::PortAddress* address, void* buffer,
                                uint32_t size);
}
