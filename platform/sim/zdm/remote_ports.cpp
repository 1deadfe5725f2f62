// The roles and the encryption state of the targets that a port sees.
//
// A target's key "remote" has "flags" (default: an online target of its protocol), "auth_state",
// "auth_failures" and "auth_successes"; its key "secure" has "type", "state" and "auth_state".
// A port's key "remote_count" is the count that both replies claim in place of the true one.

#include "zdm/remote_ports.h"

#include "sim/call.h"

namespace sim {
namespace {

zdm::RemotePort RemotePortOf(const Target& target) {
  zdm::RemotePort entry{
      .port_id = target.port_id,
      .flags = static_cast<uint8_t>(zdm::kRemoteTarget | zdm::kRemoteOnline |
                                    (target.nvme ? zdm::kRemoteNvme : zdm::kRemoteFcp)),
      .port_name = target.port_name,
      .node_name = target.node_name};
  const Value spec = target.spec["remote"];
  spec["flags"].Override(entry.flags);
  spec["auth_state"].Override(entry.auth_state);
  spec["auth_failures"].Override(entry.auth_failures);
  spec["auth_successes"].Override(entry.auth_successes);
  return entry;
}

zdm::SecurePort SecurePortOf(const Target& target) {
  zdm::SecurePort entry{
      .port_id = target.port_id, .port_name = target.port_name, .remote_type = zdm::kSecureTarget};
  const Value spec = target.spec["secure"];
  spec["type"].Override(entry.remote_type);
  spec["state"].Override(entry.remote_state);
  spec["auth_state"].Override(entry.auth_state);
  return entry;
}

// The header, and as many entries as fit.
template <typename Header, typename Entry>
void Reply(const Port& port, const Header& header, Entry (*describe)(const Target&), void* buffer,
           uint32_t size) {
  Bytes reply;
  Append(reply, BytesAt(&header, sizeof header));
  for (const Target* target : port.targets) {
    const Entry entry = describe(*target);
    Append(reply, BytesAt(&entry, sizeof entry));
  }
  CopyOut(reply, buffer, size);
}

}  // namespace

extern "C" zdm::Status ZDGetRemotePortInfo(zdm::Handle handle, const zdm::PortAddress*,
                                           void* buffer, uint32_t size) {
  return Serve(__func__, handle, {{"size", size}}, [&](const Call& call) {
    const Port& port = call.port();
    zdm::RemotePortHeader header{};
    CopyOut(BytesAt(buffer, size), &header, sizeof header);
    header.total = port.targets.size();
    header.count = port.spec["remote_count"].Number(std::min(header.count, header.total));
    header.version = 1;
    Reply(port, header, RemotePortOf, buffer, size);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetSecurePortInfo(zdm::Handle handle, const zdm::PortAddress*,
                                           void* buffer, uint32_t size) {
  return Serve(__func__, handle, {{"size", size}}, [&](const Call& call) {
    const Port& port = call.port();
    zdm::SecurePortHeader header{};
    CopyOut(BytesAt(buffer, size), &header, sizeof header);
    const size_t room = header.count;
    const size_t count = std::min<size_t>(port.targets.size(), UINT8_MAX);
    header.count = port.spec["remote_count"].Number(count);
    Reply(port, header, SecurePortOf, buffer, size);
    return count > room ? zdm::kBufferTooSmall : zdm::kOk;
  });
}

}  // namespace sim
