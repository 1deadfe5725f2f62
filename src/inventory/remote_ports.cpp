/*
 * Queries the driver about a port's remote ports and copies each entry into the target records
 * that have the same port name and port id. Both public functions run Retrieve, which checks the
 * chip, sends the query through Ask and stores the entries in the record field it was given. Each
 * way out of it passes through MarkSessions, so `session_unread` tells the outcome of whichever of
 * the two calls came last.
 */
#include "inventory/remote_ports.h"

#include "frame/log.h"
#include "inventory/probe/reply_entries.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr uint16_t kMaxRemotePorts = 512;

// The query names the asking port itself, by its port id; the other members of the address stay
// zero.
zdm::PortAddress OwnAddress(const DeviceRecord& port) {
  zdm::PortAddress address{.type = zdm::kAddressByPortId};
  ByteWriter(address.id).Put(0, port.port_id());
  return address;
}

template <typename Entry>
struct Answer {
  zdm::Status status;
  size_t announced;
  std::vector<Entry> entries;
};

// Both calls take a header that says how many entries there is room for.
template <typename Header, typename Entry>
Answer<Entry> Ask(decltype(ZDGetRemotePortInfo) call, const DeviceRecord& port, size_t room) {
  Header header{};
  header.count = room;
  Bytes reply(sizeof header + room * sizeof(Entry));
  ByteWriter(reply).Put(0, ByteView::OfRecord(header));
  const zdm::PortAddress address = OwnAddress(port);
  const zdm::Status status = call(port.handle, &address, reply.data(), reply.size());
  // The buffer carries the request in and the reply out. If the driver leaves the header as it
  // was, the count read here is still `room`.
  const size_t announced = HeaderOf<Header>(reply).count;
  return {status, announced, EntriesOf<Header, Entry>(reply, announced)};
}

Answer<zdm::RemotePort> CoreGetRemotePortInfo(const DeviceRecord& port) {
  return Ask<zdm::RemotePortHeader, zdm::RemotePort>(ZDGetRemotePortInfo, port, kMaxRemotePorts);
}

Answer<zdm::SecurePort> CoreGetSecurePortInfo(const DeviceRecord& port) {
  // The first call has room for the header alone and serves to learn the count. If it announces 40
  // entries, the second call has room for 40; if 42 are announced by then, a third call follows.
  for (size_t room = 0;;) {
    auto answer = Ask<zdm::SecurePortHeader, zdm::SecurePort>(ZDGetSecurePortInfo, port, room);
    // Going on only when the count exceeds the room makes the buffer grow in each round, so a
    // driver that repeats the same count cannot keep the loop running.
    if (answer.status != zdm::kBufferTooSmall || answer.announced <= room) return answer;
    room = answer.announced;
  }
}

void CorePrintRemotePortInfo(const zdm::RemotePort& remote) {
  CoreTrace("Remote port %s: WWPN=%s WWNN=%s Flags=0x%02x AuthState=%u Failures=%u Successes=%u",
            ColonHex(remote.port_id).c_str(), ColonHex(remote.port_name).c_str(),
            ColonHex(remote.node_name).c_str(), remote.flags, remote.auth_state,
            remote.auth_failures, remote.auth_successes);
}

void CorePrintSecurePortInfo(const zdm::SecurePort& remote) {
  CoreTrace("Secure port %s: WWPN=%s Type=%u State=%u AuthState=%u Version=%u (%s)",
            ColonHex(remote.port_id).c_str(), ColonHex(remote.port_name).c_str(),
            remote.remote_type, remote.remote_state, remote.auth_state, remote.version,
            HexText(remote.version_bytes).c_str());
}

// Answers that say that the driver lacks the query, rather than that it failed.
bool LacksQuery(zdm::Status status) {
  return status == zdm::kNotSupported || status == zdm::kDriverNotSupported ||
         status == zdm::kUnsupportedFeature;
}

int MarkSessions(const DeviceRecord& port, int result) {
  // This clears the mark as well as setting it: results 0 and -1 both leave the sessions as not
  // unread.
  for (TargetRecord& target : port.targets()) target.session_unread = result == kSessionsUnread;
  return result;
}

// `field` selects the member of TargetRecord to fill, which must have the type of the entries that
// `get` returns.
template <typename Entry>
int Retrieve(const char* function, const DeviceRecord& port,
             Answer<Entry> (*get)(const DeviceRecord&), void (*print)(const Entry&),
             Entry TargetRecord::*field) {
  zdm::ChipProperty chip{};
  // Only the status of this query counts. The check for the chip's kind below goes by the port's
  // record.
  if (const zdm::Status status = ZDGetHbaDeviceChipProperty(port.handle, &chip)) {
    CoreTrace("%s: Chip query failed (0x%x) (%s)", function, status, ZDGetErrorString(status));
    return MarkSessions(port, kSessionsUnread);
  }
  if (!CoreIsZolt(port)) {
    CoreTrace("%s: Unsupported chip ID 0x%x", function, port.device_id());
    return MarkSessions(port, -1);
  }
  const Answer<Entry> answer = get(port);
  if (answer.status != zdm::kOk) {
    CoreTrace("%s: Query failed (0x%x) (%s)", function, answer.status,
              ZDGetErrorString(answer.status));
    return MarkSessions(port, LacksQuery(answer.status) ? -1 : kSessionsUnread);
  }
  for (const Entry& entry : answer.entries) {
    print(entry);
    for (TargetRecord& target : port.targets()) {
      // A target without an entry keeps what its field held before, and an entry without a target
      // is only traced. The search does not stop at a match, so targets with equal names and ids
      // all get the entry.
      if (target.wwpn() == entry.port_name && target.port_id() == entry.port_id) {
        target.*field = entry;
      }
    }
  }
  return MarkSessions(port, 0);
}

}  // namespace

int RetrieveRemotePortInfoForTargets(const DeviceRecord& port) {
  return Retrieve(__func__, port, CoreGetRemotePortInfo, CorePrintRemotePortInfo,
                  &TargetRecord::RemotePortInfo);
}

int RetrieveSecureInfoForTargets(const DeviceRecord& port) {
  return Retrieve(__func__, port, CoreGetSecurePortInfo, CorePrintSecurePortInfo,
                  &TargetRecord::SecurePortInfo);
}

}  // namespace kavu
