/*
 * Answers the SCSI commands sent to simulated targets. ExecuteScsi finds the target, lets a fault
 * rule replace the reply, and looks up the first byte of the command block in a table shared by
 * the whole process. The handler gets a ScsiRequest that carries the description to read its
 * settings from, and returns status, data and sense together. ScsiCommand constructors fill the
 * table during static initialization, here and in other files, so a command is known only once its
 * constant has been constructed.
 */
#include "sim/scsi.h"

#include <cstdio>
#include <map>

namespace sim {
namespace {

constexpr uint8_t kTestUnitReady = 0x00;
constexpr uint8_t kReadCapacity10 = 0x25;
constexpr uint8_t kReadCapacity16 = 0x9E;
constexpr uint8_t kReportLuns = 0xA0;

constexpr uint8_t kIllegalRequest = 5;
constexpr uint8_t kInvalidOpcode = 0x20;
constexpr uint8_t kInvalidField = 0x24;
constexpr uint8_t kNoSuchLun = 0x25;

constexpr uint8_t kNoDevice = 0x7F;
constexpr uint8_t kSerialNumberPage = 0x80;
constexpr uint8_t kIdentificationPage = 0x83;

using Execute = ScsiReply (*)(const ScsiRequest&);

// Created on first use, because constants in other files may register before this file's own
// statics exist. It is not destroyed, so it outlasts the static destructors too.
std::map<uint8_t, Execute>& Commands() {
  static auto& commands = *new std::map<uint8_t, Execute>;
  return commands;
}

ScsiReply TestUnitReady(const ScsiRequest& request) {
  // A described sense goes before the check for a missing LUN: the spec is then the target's, and
  // its "ready_sense" still applies.
  if (const Value sense = request.spec["ready_sense"]) {
    const auto [key, asc, ascq] = sense.Hex<3>({});
    return CheckCondition(key, asc, ascq);
  }
  if (!request.lun_exists) return CheckCondition(kIllegalRequest, kNoSuchLun);
  return {.status = static_cast<zdm::Status>(request.spec["ready_status"].Number(zdm::kOk))};
}

Bytes StandardInquiry(const ScsiRequest& request, uint8_t device) {
  const Value& spec = request.spec;
  // Byte 4 counts the bytes after itself: 8 here plus texts of 8, 16 and 4 make 36, less 5 gives
  // 31. A change of any width must change it too.
  Bytes data = {device, 0, 6, 2, 31, 0, 0, 2};  // SPC-4, 31 further bytes, command queueing
  Append(data, BytesOf(Padded(spec["vendor"].Text(request.target.nvme ? "NVMe" : "HALDEN"), 8)));
  Append(data, BytesOf(Padded(spec["product"].Text("Array 400"), 16)));
  Append(data, BytesOf(Padded(spec["revision"].Text("0310"), 4)));
  return data;
}

// One NAA designator, by default made of the target's node name and the LUN.
Bytes Designator(const ScsiRequest& request) {
  Bytes name = request.spec["lun_name"].Hex();
  if (name.empty()) {
    Append(name, request.target.node_name);
    // The high half of the first byte becomes 6, the NAA format with 16 bytes, so 0x21 turns into
    // 0x61. The LUN then fills bytes 8 to 15, which keeps the LUNs of one target apart.
    name[0] = 0x60 | (name[0] & 0x0F);
    PutBig(name, 8, 8, request.lun);
  }
  Bytes designator = {0x01, 0x03, 0, static_cast<uint8_t>(name.size())};
  Append(designator, name);
  return designator;
}

ScsiReply Inquiry(const ScsiRequest& request) {
  // INQUIRY succeeds even for a missing LUN, and the device byte 0x7F tells the initiator that
  // nothing is there.
  const uint8_t device = request.lun_exists ? request.spec["type"].Number() : kNoDevice;
  if (!(Big(request.cdb, 1, 1) & 1)) return {.data = StandardInquiry(request, device)};

  const uint8_t page = Big(request.cdb, 2, 1);
  Bytes data = {device, page, 0, 0};
  if (page == kSerialNumberPage && request.spec["page_80"].Flag(true)) {
    Append(data, BytesOf(SerialNumber(request.target, request.spec)));
  } else if (page == kIdentificationPage && request.spec["page_83"].Flag(true)) {
    Append(data, Designator(request));
  } else {
    return CheckCondition(kIllegalRequest, kInvalidField);
  }
  // The page length leaves out the 4 header bytes, so it can be filled in only after the page is
  // complete.
  PutBig(data, 2, 2, data.size() - 4);
  return {.data = data};
}

ScsiReply ReportLuns(const ScsiRequest& request) {
  constexpr size_t kEntrySize = 8;
  constexpr uint32_t kFlatAddressing = 0x4000;
  Bytes data(kEntrySize);
  for (const LunRange& range : request.target.luns) {
    const bool flat = range.spec["flat"].Flag();
    for (uint32_t lun = range.first; lun < range.first + range.count; ++lun) {
      // LUN 5 is sent as 0x0005 and LUN 300 as 0x412C, each in the top two bytes of its 8-byte
      // entry. Numbers above 255 need flat addressing, since the simple form has one byte for
      // them.
      const uint64_t address = flat || lun > 0xFF ? lun | kFlatAddressing : lun;
      PutBig(data, data.size(), kEntrySize, address << 48);
    }
  }
  // The list length counts entries without the 8-byte header: two LUNs give 16.
  PutBig(data, 0, 4, data.size() - kEntrySize);
  return {.data = data};
}

ScsiReply ReadCapacity(const ScsiRequest& request) {
  if (!request.lun_exists) return CheckCondition(kIllegalRequest, kNoSuchLun);
  constexpr uint64_t kTenGiB = 20'971'520;
  const uint64_t last_block = request.spec["blocks"].Number(kTenGiB) - 1;
  const bool large = request.cdb[0] == kReadCapacity16;
  const size_t width = large ? 8 : 4;
  Bytes data(large ? 32 : 8);
  // The reply holds the last block's address, not the number of blocks. The 10-byte command has
  // only 32 bits for it, and all ones there tells the initiator to use the 16-byte command.
  PutBig(data, 0, width, large ? last_block : std::min<uint64_t>(last_block, UINT32_MAX));
  PutBig(data, width, 4, request.spec["block_size"].Number(512));
  return {.data = data};
}

const ScsiCommand kCommands[] = {
    {kTestUnitReady, TestUnitReady}, {kScsiInquiry, Inquiry},         {kReportLuns, ReportLuns},
    {kReadCapacity10, ReadCapacity}, {kReadCapacity16, ReadCapacity},
};

}  // namespace

// Builds fixed-format sense of 18 bytes: the key in byte 2, the two codes in bytes 12 and 13, and
// in byte 7 the 10 bytes that follow it.
ScsiReply CheckCondition(uint8_t key, uint8_t asc, uint8_t ascq) {
  return {.status = zdm::kCheckCondition,
          .sense = {0x70, 0, key, 0, 0, 0, 0, 10, 0, 0, 0, 0, asc, ascq, 0, 0, 0, 0}};
}

// A second constant for the same opcode replaces the handler of the first.
ScsiCommand::ScsiCommand(uint8_t opcode, Execute execute) { Commands()[opcode] = execute; }

ScsiReply ExecuteScsi(const Call& call, const zdm::PortAddress& address, ByteSpan cdb,
                      ByteSpan data) {
  const Target* target = call.port().FindTarget(address);
  if (!target) return {.status = zdm::kDeviceNotFound};
  if (cdb.empty()) return {.status = zdm::kInvalidParameter};

  uint8_t key = 0, asc = 0, ascq = 0;
  // One matched number is enough, and the rest stay 0: "sense:6/29" gives key 6, code 0x29 and
  // qualifier 0. This comes before the lookup, so it also answers opcodes that have no handler.
  if (std::sscanf(std::string(call.effect()).c_str(), "sense:%hhx/%hhx/%hhx", &key, &asc, &ascq) >
      0) {
    return CheckCondition(key, asc, ascq);
  }
  const auto command = Commands().find(cdb[0]);
  if (command == Commands().end()) return CheckCondition(kIllegalRequest, kInvalidOpcode);
  const LunRange* lun = target->FindLun(address.lun);
  // A missing LUN still reaches the handler, because INQUIRY and REPORT LUNS answer without one.
  // Handlers that need a LUN must test lun_exists themselves.
  return command->second(
      {call, *target, address.lun, lun ? lun->spec : target->spec, lun != nullptr, cdb, data});
}

std::string SerialNumber(const Target& target, const Value& spec) {
  return spec["serial"].Text(Format("HLD%07u", 4200001 + target.index));
}

}  // namespace sim
