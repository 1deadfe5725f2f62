// "fcoe": "vlan", "vn_port_mac", "addressing_mode"; "dcbx", the bytes of the TLV block;
// "mpi_version" and "edc_version", the bytes of the running versions; "more_versions", the number
// of further entries in the version list.
#include "zdm/converged.h"

#include "sim/call.h"
#include "zdm/regions.h"

namespace sim {
namespace {

using Version = std::array<uint8_t, 3>;

constexpr uint16_t kDefaultVlan = 1002;
constexpr size_t kDcbxSize = 120;
constexpr size_t kWord = 2;

// On entry `size` is the room in the buffer, on return the full length, whether or not it fitted.
// With room for 100 bytes of a 120-byte block, the first 100 are copied, `size` becomes 120 and
// the status is kBufferTooSmall, so the caller knows what to allocate.
zdm::Status Deliver(ByteSpan bytes, void* buffer, uint32_t* size) {
  const size_t copied = CopyOut(bytes, buffer, *size);
  *size = bytes.size();
  return copied < bytes.size() ? zdm::kBufferTooSmall : zdm::kOk;
}

zdm::FcoePortData FcoeData(const Port& port) {
  const Value spec = port.spec["fcoe"];
  const auto [domain, area, member] = port.port_id;
  zdm::FcoePortData data{};
  data.vlan_id = spec["vlan"].Number(kDefaultVlan);
  data.addressing_mode = spec["addressing_mode"].Number(zdm::kFabricProvidedAddress);
  // The default address is the prefix 0E:FC:00 followed by the port id: port id 01 02 03 gives
  // 0E:FC:00:01:02:03.
  data.vn_port_mac = spec["vn_port_mac"].Hex<6>({0x0E, 0xFC, 0x00, domain, area, member});
  // The record holds the address last byte first, so a described one is turned round as well.
  std::ranges::reverse(data.vn_port_mac);
  return data;
}

// The local, remote and current parameters all agree.
void AppendTlv(Bytes& block, unsigned type, const Bytes& parameters) {
  constexpr unsigned kLengthBits = 9;
  constexpr unsigned kValid = 0x08;
  // The header word has the type above nine bits of length. Type 2 with 14 bytes of parameters is
  // 2 << 9 | 14 = 0x040E, stored as 0E 04. The length covers one set of parameters, not all three.
  PutLittle(block, block.size(), kWord, type << kLengthBits | parameters.size());
  for (const unsigned instance : {0, 1, 2}) {
    PutLittle(block, block.size(), kWord, kValid | instance);
    Append(block, parameters);
  }
}

// FCoE has priority 3, which is lossless and gets half of the link.
Bytes DcbxBlock(const Port& port) {
  Bytes block = port.spec["fcoe"]["dcbx"].Hex();
  if (block.empty()) {
    AppendTlv(block, 2, {0x00, 0x01, 0x00, 0x00, 50, 50, 0, 0, 0, 0, 0, 0, 2, 0});
    AppendTlv(block, 3, {0x08, 2});
    AppendTlv(block, 4, {0x06, 0x89, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  }
  // The default TLVs take 50, 14 and 56 bytes, which fill the block exactly; a longer parameter
  // list would be cut off here. Described bytes are padded with zeros or cut to the same size.
  block.resize(kDcbxSize);
  return block;
}

Bytes VersionList(const Port& port) {
  const Value spec = port.spec["fcoe"];
  std::vector<zdm::CnaVersion> entries;
  const auto add = [&](uint16_t region, bool running, Version version) {
    entries.push_back({region, 0, running, sizeof version, {version[0], version[1], version[2]}});
  };
  // A described version must have exactly three bytes, or Hex abandons the run.
  add(zdm::region::kNicMpiFirmware, true, spec["mpi_version"].Hex(Version{1, 40, 0}));
  add(zdm::region::kNicMpiFirmware, false, {1, 41, 2});
  add(zdm::region::kEdcFirmware, true, spec["edc_version"].Hex(Version{1, 8, 0}));
  // These come on top of the three entries above, so "more_versions": 3 makes a list of six.
  for (uint64_t more = spec["more_versions"].Number(); more > 0; --more) {
    add(zdm::region::kNicBootCode, false, {2, 0, 5});
  }
  Bytes list;
  // The count is written over the whole space before `entries`, so that the entries appended next
  // start at their offset in CnaVersionList.
  PutLittle(list, 0, offsetof(zdm::CnaVersionList, entries), entries.size());
  Append(list, BytesAt(entries.data(), entries.size() * sizeof(zdm::CnaVersion)));
  return list;
}

}  // namespace

extern "C" zdm::Status ZDGetCnaPortData(zdm::Handle handle, uint32_t index, uint32_t type,
                                        void* buffer, uint32_t* size) {
  return Serve(__func__, handle, {{"index", index}, {"type", type}}, [&](const Call& call) {
    // This comes before the type is looked at, so a chip that is not converged answers
    // kNotSupported even for an unknown type.
    if (!call.card().chip.converged) return zdm::kNotSupported;
    if (type == zdm::kCnaDcbxData) return Deliver(DcbxBlock(call.port()), buffer, size);
    if (type == zdm::kCnaVersions) return Deliver(VersionList(call.port()), buffer, size);
    if (type != zdm::kCnaFcoeData) return zdm::kInvalidParameter;
    const zdm::FcoePortData data = FcoeData(call.port());
    return Deliver(BytesAt(&data, sizeof data), buffer, size);
  });
}

}  // namespace sim
