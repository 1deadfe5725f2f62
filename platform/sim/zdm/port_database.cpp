// The firmware's port database. Its known devices are the targets that the port sees.
//
// A port's key "database" has
//   "known", "fabric", "loop"   names of further targets, which the driver has not discovered;
//                               they answer no command
//   "available", "delivered"    counts that the header claims in place of the true ones

#include "zdm/port_database.h"

#include "sim/call.h"

namespace sim {
namespace {

constexpr uint16_t kFirstUndiscoveredId = 0x80;

zdm::PortDatabaseEntry EntryOf(const Target& target, uint16_t target_id, uint16_t loop_id) {
  return {.node_name = target.node_name,
          .port_name = target.port_name,
          .port_id = target.port_id,
          .multipath_control = static_cast<uint8_t>(target.spec["multipath_control"].Number()),
          .target_id = target_id,
          .device_flags = target.nvme ? zdm::kDatabaseNvme : 0,
          .loop_id = static_cast<uint16_t>(target.spec["loop_id"].Number(loop_id))};
}

std::vector<zdm::PortDatabaseEntry> Entries(const Call& call, uint32_t mode) {
  const Port& port = call.port();
  std::vector<zdm::PortDatabaseEntry> entries;
  if (mode == zdm::kDatabaseKnown) {
    for (const Target* target : port.targets) {
      entries.push_back(EntryOf(*target, port.TargetId(*target), entries.size()));
    }
  }
  const char* key = mode == zdm::kDatabaseKnown    ? "known"
                    : mode == zdm::kDatabaseFabric ? "fabric"
                                                   : "loop";
  for (const Value& name : port.spec["database"][key].Items()) {
    for (const Target& target : call.machine().targets) {
      const uint16_t id = kFirstUndiscoveredId + target.index;
      if (target.name == name.Text()) entries.push_back(EntryOf(target, id, id));
    }
  }
  return entries;
}

}  // namespace

extern "C" zdm::Status ZDGetPortDatabase(zdm::Handle handle, uint32_t mode, void* buffer,
                                         uint32_t size) {
  return Serve(__func__, handle, {{"mode", mode}, {"size", size}}, [&](const Call& call) {
    zdm::PortDatabaseHeader header{};
    if (size < sizeof header) return zdm::kInvalidParameter;
    const auto entries = Entries(call, mode);
    const size_t fitting = std::min(entries.size(), (size - sizeof header) / sizeof entries[0]);
    const Value claims = call.port().spec["database"];
    header.available = claims["available"].Number(entries.size());
    header.delivered = claims["delivered"].Number(fitting);
    Bytes reply;
    Append(reply, BytesAt(&header, sizeof header));
    Append(reply, BytesAt(entries.data(), fitting * sizeof entries[0]));
    CopyOut(reply, buffer, size);
    return fitting < entries.size() ? zdm::kBufferTooSmall : zdm::kOk;
  });
}

// The swap shows only in the call log.
extern "C" zdm::Status ZDSwapTargetDevice(zdm::Handle handle,
                                          const zdm::PortDatabaseEntry* old_entry,
                                          const zdm::PortDatabaseEntry* new_entry) {
  const auto body = [&](const Call& call) {
    return call.port().FindTarget({.id = new_entry->port_name}) ? zdm::kOk : zdm::kDeviceNotFound;
  };
  return Serve(__func__, handle, {{"old", old_entry->port_name}, {"new", new_entry->port_name}},
               body);
}

}  // namespace sim
