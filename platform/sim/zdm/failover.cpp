// The driver's failover ioctls. What is set live stays set in the box.

#include "zdm/failover.h"

#include <cerrno>

#include "sim/call.h"

namespace sim {
namespace {

constexpr size_t kMaxTargets = 256;
constexpr size_t kMaxLuns = 4096;
constexpr uint8_t kLunEnabled = 0x80;
constexpr uint8_t kLunPreferred = 0x40;
constexpr uint8_t kNoPath = 255;
constexpr size_t kPathEntrySize = 28;
constexpr size_t kPathInstanceOffset = 4;  // followed by the target's port name
constexpr size_t kRequestSize = sizeof(zdm::FoRequestHeader);

// Statuses of the driver, in the ioctl header.
constexpr zdm::Status kDriverOk = 0;
constexpr zdm::Status kDriverUnknownCommand = 1;
constexpr zdm::Status kDriverBadRequest = 6;
constexpr zdm::Status kDriverNoDevice = 9;
constexpr zdm::Status kLastDriverStatus = 255;

constexpr std::array<uint8_t, 4> kDriverVersion = {10, 2, 9, 0};

// What this library keeps in the rest of the ioctl header.
struct Transfer {
  // The pointers go into the block as they are, so the caller's buffers must live until zdm_ioctl
  // has used them.
  const void* input;
  void* output;
  uint32_t input_size;
  uint32_t output_size;
};

// An offset past the end is clamped, as subspan must not start beyond its span, and then gives a
// record of zeros.
template <typename Record>
Record RecordAt(ByteSpan bytes, size_t offset = 0) {
  Record record{};
  CopyOut(bytes.subspan(std::min(offset, bytes.size())), &record, sizeof record);
  return record;
}

template <typename Record>
void PutRecord(Bytes& bytes, size_t offset, const Record& record) {
  Put(bytes, offset, BytesAt(&record, sizeof record));
}

// How many LUNs of a target the driver's records hold, unless it handles all of them.
constexpr size_t kUsualFlaggedLuns = 2048;
constexpr size_t kUsualMappedLuns = 256;

// The flag of the first instance decides for all ports, since it sets the layout of the LUN and
// target tables here. The size of a request must match it, or the set commands for these tables
// refuse the request.
bool HasLargeLuns() { return api_priv_data[0].flags & zdm::kInstanceLargeLuns; }
size_t FlaggedLuns() { return HasLargeLuns() ? kMaxLuns : kUsualFlaggedLuns; }
size_t MappedLuns() { return HasLargeLuns() ? kMaxLuns : kUsualMappedLuns; }

// Where the record of a slot starts. Each record is followed by a byte of flags for each LUN, and
// the slot after the last gives the size of the whole table, which SetLunData checks.
size_t LunRecordAt(size_t slot) {
  return sizeof(zdm::FoLunHeader) + slot * (sizeof(zdm::FoLunRecord) + FlaggedLuns());
}
// This table has no header, and a bit for each LUN follows a record: 256 LUNs take 32 bytes, 4096
// take 512.
size_t TargetRecordAt(size_t slot) {
  return slot * (sizeof(zdm::FoTargetRecord) + MappedLuns() / 8);
}

size_t ListedTargets(const Port& port) { return std::min(port.targets.size(), kMaxTargets); }

// Names the state file of one setting of one target. The port name is part of it, so a setting
// stays with its target when the order of targets changes.
std::string TargetFile(const char* topic, const zdm::Wwn& port_name) {
  return Format("failover/%s-%s", topic, HexText(port_name).c_str());
}

Bytes GetLunData(const Port& port) {
  const bool lun_level = port.spec["failover"]["flags"].Number() & zdm::kLunLevelFailover;
  // Before anything is set, each LUN is enabled, 0x80; with failover by LUN it is also preferred,
  // 0xC0.
  const Bytes all_enabled(FlaggedLuns(), kLunEnabled | (lun_level ? kLunPreferred : 0));
  Bytes reply;
  PutRecord(reply, 0, zdm::FoLunHeader{.entry_count = static_cast<uint16_t>(port.targets.size())});
  for (size_t slot = 0; slot < ListedTargets(port); ++slot) {
    const Target& target = *port.targets[slot];
    PutRecord(reply, LunRecordAt(slot),
              zdm::FoLunRecord{.node_name = target.node_name,
                               .port_name = target.port_name,
                               .target_id = static_cast<uint8_t>(port.TargetId(target))});
    const auto saved = port.state.Load(TargetFile("luns", target.port_name), FlaggedLuns());
    Append(reply, saved ? *saved : all_enabled);
  }
  return reply;
}

zdm::Status SetLunData(const Port& port, ByteSpan request) {
  // The request must hold all 256 slots, used or not.
  if (request.size() != kRequestSize + LunRecordAt(kMaxTargets)) return kDriverBadRequest;
  for (size_t slot = 0; slot < kMaxTargets; ++slot) {
    const size_t offset = kRequestSize + LunRecordAt(slot);
    const auto record = RecordAt<zdm::FoLunRecord>(request, offset);
    // Slots are matched by port name and not by position, so unused slots and unknown targets are
    // passed over without an error.
    if (!port.FindTarget({.id = record.port_name})) continue;
    port.state.Save(TargetFile("luns", record.port_name),
                    request.subspan(offset + sizeof record, FlaggedLuns()));
  }
  return kDriverOk;
}

Bytes GetTargetData(const Port& port) {
  Bytes reply;
  for (size_t slot = 0; slot < ListedTargets(port); ++slot) {
    const Target& target = *port.targets[slot];
    const uint8_t control = port.state.Number(TargetFile("control", target.port_name),
                                              target.spec["multipath_control"].Number());
    PutRecord(reply, TargetRecordAt(slot),
              zdm::FoTargetRecord{.node_name = target.node_name,
                                  .port_id = target.port_id,
                                  .control = control,
                                  .port_name = target.port_name,
                                  .target_id = static_cast<uint8_t>(port.TargetId(target))});
  }
  return reply;
}

// Only the control byte of a known target is kept; the IDs and the LUN map in the request are
// ignored. As in SetLunData, the request must hold all 256 slots.
zdm::Status SetTargetData(const Port& port, ByteSpan request) {
  if (request.size() != kRequestSize + TargetRecordAt(kMaxTargets)) return kDriverBadRequest;
  for (size_t slot = 0; slot < kMaxTargets; ++slot) {
    const auto record = RecordAt<zdm::FoTargetRecord>(request, kRequestSize + TargetRecordAt(slot));
    if (!port.FindTarget({.id = record.port_name})) continue;
    port.state.SaveNumber(TargetFile("control", record.port_name), record.control);
  }
  return kDriverOk;
}

const Target* AddressedTarget(const Port& port, const zdm::FoRequestHeader& request) {
  return port.FindTarget({.type = request.address_type, .id = request.address});
}

// For each LUN, the path that a caller chose for it.
Bytes CurrentPaths(const Machine& machine, const Target& target) {
  // The choices belong to the machine and not to a port, so each port reports the same ones. The
  // map covers 4096 LUNs, whatever part of it a reply shows.
  return machine.state.Load(TargetFile("paths", target.port_name))
      .value_or(Bytes(kMaxLuns, kNoPath));
}

// Each port that sees the target is one path to it.
Bytes GetPaths(const Machine& machine, const Target& target) {
  Bytes reply;
  // The map of chosen paths comes first, behind room for the header, which waits until the paths
  // are counted.
  Put(reply, sizeof(zdm::FoPathsHeader),
      ByteSpan(CurrentPaths(machine, target)).first(MappedLuns()));
  const size_t entries = reply.size();
  uint8_t count = 0;
  for (const Port& port : machine.ports) {
    // The count stops at 255: it is one byte, and 255 as a path means none.
    if (count == kNoPath || !port.FindTarget({.id = target.port_name})) continue;
    // The second path, index 1, starts 28 bytes into the entries, so its instance is at byte 32
    // and the target's port name at 33.
    const size_t offset = entries + count++ * kPathEntrySize + kPathInstanceOffset;
    PutLittle(reply, offset, 1, port.instance);
    Put(reply, offset + 1, target.port_name);
  }
  PutRecord(reply, 0, zdm::FoPathsHeader{.first_count = count});
  return reply;
}

zdm::Status SetCurrentPath(const Machine& machine, const Target& target,
                           const zdm::FoRequestHeader& request) {
  // The whole map is loaded, changed in one place and saved, so the choices for other LUNs stay. A
  // LUN beyond the map is refused.
  Bytes paths = CurrentPaths(machine, target);
  if (request.lun >= paths.size()) return kDriverBadRequest;
  paths[request.lun] = request.path_selector;
  machine.state.Save(TargetFile("paths", target.port_name), paths);
  return kDriverOk;
}

std::array<uint8_t, 4> DriverVersion(const Port& port) {
  return port.spec["failover"]["version"].Hex(kDriverVersion);
}

// The fourth byte is 0 whatever the build, and a text follows: version 10, 2, 9 gives
// "10.02.09-fo".
Bytes GetDriverVersion(const Port& port) {
  const auto [major, minor, patch, build] = DriverVersion(port);
  Bytes reply = {major, minor, patch, 0};
  Append(reply, BytesOf(Format("%u.%02u.%02u-fo", major, minor, patch)));
  return reply;
}

// Runs one command and returns the driver's status; a get command also fills reply. The first
// switch serves the commands that need no host number, so the size of their requests is not
// checked.
zdm::Status Execute(const Machine& machine, const Port& port, zdm::FoCommand command,
                    ByteSpan request, Bytes& reply) {
  using enum zdm::FoCommand;
  const auto header = RecordAt<zdm::FoRequestHeader>(request);
  const auto answer = [&](Bytes bytes) {
    reply = std::move(bytes);
    return kDriverOk;
  };
  // The request is kept whole, header included, and the matching get command returns it byte for
  // byte.
  const auto keep = [&](const Store& store, const char* name) {
    store.Save(name, request);
    return kDriverOk;
  };
  switch (command) {
    case kGetSysParams:
      return answer(machine.state.Load("failover/parameters").value_or(Bytes()));
    case kSetSysParams:
      return keep(machine.state, "failover/parameters");
    case kGetLbPolicy:
      return answer(port.state.Load("failover/load-balance").value_or(Bytes(kRequestSize)));
    case kSetLbPolicy:
      return keep(port.state, "failover/load-balance");
    case kGetDriverVersion:
      return answer(GetDriverVersion(port));
    default:
      break;
  }

  // The other requests name their host.
  const uint8_t host_number = port.spec["failover"]["host"].Number(port.instance);
  // RecordAt fills a missing header with zeros, so the size is checked as well; otherwise an empty
  // request would pass for host 0. The host number is the port's instance unless "host" says
  // otherwise.
  if (request.size() < sizeof header || header.host_number != host_number) return kDriverBadRequest;
  const Target* target = AddressedTarget(port, header);
  switch (command) {
    case kGetPaths:
      return target ? answer(GetPaths(machine, *target)) : kDriverNoDevice;
    case kSetCurrentPath:
      return target ? SetCurrentPath(machine, *target, header) : kDriverNoDevice;
    case kGetStatistics:
      return answer(port.state.Load("failover/statistics")
                        .value_or(port.spec["failover"]["statistics"].Hex()));
    case kResetStatistics:
      // The zeros are saved rather than the file removed, because a missing file would bring back
      // the "statistics" of the port's description.
      port.state.Save("failover/statistics", Bytes(8));
      return kDriverOk;
    case kGetLunData:
      return answer(GetLunData(port));
    case kSetLunData:
      return SetLunData(port, request);
    case kGetTargetData:
      return answer(GetTargetData(port));
    case kSetTargetData:
      return SetTargetData(port, request);
    default:
      return kDriverUnknownCommand;
  }
}

template <typename Instance>
int FindInstance(const char* name, zdm::Handle handle, Instance* instance) {
  return Serve(name, handle, {}, [&](const Call& call) {
    *instance = call.port().instance;
    return zdm::kOk;
  });
}

int FillHeader(const char* name, uint32_t instance, const Transfer& transfer,
               zdm::ExtIoctl* block) {
  return Serve(name, {{"port", instance}}, [&](const Call&) {
    // zdm_ioctl reads this Transfer back from the same trailing bytes, so a block has to pass
    // through here first.
    CopyOut(BytesAt(&transfer, sizeof transfer), block->trailing.data(), block->trailing.size());
    return zdm::kOk;
  });
}

}  // namespace

extern "C" int check_handle(zdm::Handle handle, uint16_t* instance) {
  return FindInstance(__func__, handle, instance);
}

extern "C" int cvapi_get_api_inst_by_handle(zdm::Handle handle, uint32_t* instance) {
  return FindInstance(__func__, handle, instance);
}

extern "C" int cvapi_get_driver_specifics(uint32_t, uint32_t instance, zdm::DriverSpecifics* info,
                                          uint32_t* driver_status) {
  return Serve(__func__, {{"port", instance}}, [&](const Call& call) {
    const Port* port = call.machine().FindPort(instance);
    if (!port) return zdm::kDeviceNotFound;
    // Unlike GetDriverVersion, this gives all four numbers, build included.
    info->version = DriverVersion(*port);
    *driver_status = kDriverOk;
    return zdm::kOk;
  });
}

// Both forms of the call fill the block alike and ignore the first two numbers.
extern "C" int cvapi_init_ext_ioctl_n(uint16_t, uint16_t, const void* input, uint32_t input_size,
                                      void* output, uint32_t output_size, uint32_t instance,
                                      zdm::ExtIoctl* block) {
  return FillHeader(__func__, instance, {input, output, input_size, output_size}, block);
}

extern "C" int cvapi_init_ext_ioctl_o(uint16_t, uint16_t, const void* input, uint32_t input_size,
                                      void* output, uint32_t output_size, uint32_t instance,
                                      zdm::ExtIoctl* block) {
  return FillHeader(__func__, instance, {input, output, input_size, output_size}, block);
}

// A fault rule's status up to 255 is the driver's; any other fails the ioctl itself.
extern "C" int zdm_ioctl(uint32_t, zdm::FoCommand command, zdm::ExtIoctl* block,
                         uint32_t instance) {
  const auto transfer = RecordAt<Transfer>(block->trailing);
  const auto body = [&](const Call& call) {
    const Port* port = call.machine().FindPort(instance);
    // An unknown instance is the driver's error, so the ioctl itself still succeeds.
    if (!port) return kDriverNoDevice;
    Bytes reply;
    const zdm::Status status = Execute(call.machine(), *port, command,
                                       BytesAt(transfer.input, transfer.input_size), reply);
    CopyOut(reply, transfer.output, transfer.output_size);
    return status;
  };
  const zdm::Status status =
      Serve(__func__, {{"port", instance}, Hex("command", static_cast<uint32_t>(command))}, body);
  if (status < 0 || status > kLastDriverStatus) {
    errno = EIO;
    return -1;
  }
  // A refusal by the driver still returns 0: a missing target leaves 9 in status and kFailed in
  // detail, so a caller must look at the block and not only at the result.
  block->status = status;
  block->detail = status == kDriverOk ? zdm::kOk : zdm::kFailed;
  return 0;
}

}  // namespace sim
