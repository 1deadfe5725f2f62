// FC-GS Common Transport: one request builder and one response reader for both pass-throughs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/bytes.h"
#include "frame/wwn.h"
#include "hbaapi/hbaapi.h"

namespace kavu {

struct DeviceRecord;

// The payload of a request or a response follows its preamble.
inline constexpr size_t kCtPreambleSize = 16;
inline constexpr uint16_t kCtAccept = 0x8002;
// In the accepts of the configuration server: an entry of a list, and the domain id of GDID's.
inline constexpr size_t kCtListEntrySize = 12;
inline constexpr size_t kCtDomainIdOffset = 1;

// The GS type and subtype of one of the fabric's servers.
struct CtServer {
  uint8_t type;
  uint8_t subtype;
};
inline constexpr CtServer kConfigurationServer{0xFA, 0x01};
inline constexpr CtServer kNameServer{0xFC, 0x02};

// A kind of request, and the room that is set aside for its response.
struct CtCommand {
  CtServer server;
  uint16_t code;
  size_t response_size;

  // That room as the standard has a request announce it: in words, without the preamble.
  constexpr uint16_t response_words() const { return (response_size - kCtPreambleSize) / 4; }
};

// `size_field` is the preamble's "maximum response size"; 0 sets no limit.
Bytes CtRequest(const CtCommand& command, ByteView payload = {}, uint16_t size_field = 0);
// The payload of a name server request about one port.
std::array<uint8_t, 4> CtPortIdPayload(const PortId& id);

struct CtResponse {
  int status = 0;  // of the pass-through
  Bytes bytes;     // always the whole room, zero where the fabric sent nothing

  uint16_t code() const;
  uint8_t reason() const;
  uint8_t explanation() const;
  bool accepted() const { return code() == kCtAccept; }
  ByteView payload() const { return ByteView(bytes).Clip(kCtPreambleSize); }

  // A count in the payload, as the fabric claims it.
  uint32_t Count(size_t offset = 0) const { return payload().Be32(offset).value_or(0); }
  // The entries that follow that count: no more than there is room for, whatever it claims.
  std::vector<ByteView> Entries(size_t entry_size, size_t count_offset = 0) const;
};

// The name at `offset`; zero when it is not all there.
Wwn NameAt(ByteView bytes, size_t offset = 0);

// Through the device API.
CtResponse SendCtRequest(const DeviceRecord& port, ByteView request, size_t response_size);
// Through the HBA API, from the adapter's port with the name `source`.
CtResponse SendCtRequest(hba::Handle adapter, const Wwn& source, ByteView request,
                         size_t response_size);

// Logs a request or a response in rows of eight bytes.
void PrintBuffer(ByteView bytes);
// Names are not shown on this platform.
inline void PrintHexString(ByteView) {}
inline void PrintWWN(const Wwn& name) { PrintHexString(name); }

}  // namespace kavu
