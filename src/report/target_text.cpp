#include "report/target_text.h"

#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/port_walk.h"
#include "xml/writer.h"

namespace kavu {

Outcome NoTargetsOn(const DeviceRecord& port, int result) {
  return Failure(result, "No fabric attached devices on selected HBA %u!", port.instance);
}

Outcome NoTargetsState(const DeviceRecord& port) {
  // A list that could not be read whole is no port that sees no target.
  if (port.targets().incomplete()) return PortUnread(port);
  Outcome state = NoTargetsOn(port, kOk);
  state.failed = false;
  return state;
}

const char* TargetStateText(const TargetRecord& target) {
  if (target.online()) return "Online";
  return target.unconfigured() ? "Unconfigured" : "Offline";
}

void EmitTargetState(const TargetRecord& target) {
  if (!target.online()) xml::Leaf(xml::kTwoTabs, "Status", TargetStateText(target));
}

Outcome OfflineTarget(const DeviceRecord& port, const TargetRecord& target) {
  return Failure(kTargetNotFound, "Target %s (HBA %u) is offline!", ColonHex(target.wwpn()).c_str(),
                 port.instance);
}

std::optional<Outcome> UnreadLunsOf(const DeviceRecord& port, const TargetRecord& target) {
  if (!target.online()) return OfflineTarget(port, target);
  if (!target.luns_unread()) return std::nullopt;
  return Failure(kDeviceCallFailed, "Unable to read every LUN of Target %s (HBA %u)!",
                 ColonHex(target.wwpn()).c_str(), port.instance);
}

namespace {

constexpr struct {
  TargetFact fact;
  const char* name;
} kFacts[] = {
    {TargetFact::kInquiry, "the inquiry data"},
    {TargetFact::kSerialNumber, "the serial number"},
    {TargetFact::kNvmeInfo, "the NVMe information"},
};

}  // namespace

void NoteUnreadFacts(const DeviceRecord& port, const TargetRecord& target) {
  for (const auto& entry : kFacts) TargetFactText(port, target, entry.fact, "");
}

std::string TargetFactText(const DeviceRecord& port, const TargetRecord& target, TargetFact fact,
                           std::string value) {
  if (!target.unread(fact)) return value;
  const char* name = "";
  for (const auto& entry : kFacts) {
    if (entry.fact == fact) name = entry.name;
  }
  return ReadOrUnknown(port.instance,
                       Format("%s of Target %s", name, ColonHex(target.wwpn()).c_str()),
                       std::nullopt);
}

std::string ListedTargetFact(const DeviceRecord& port, const TargetRecord& target, TargetFact fact,
                             std::string value) {
  if (!target.online()) return TargetStateText(target);
  return TargetFactText(port, target, fact, std::move(value));
}

std::optional<Outcome> MissingButUnread(const DeviceRecord& port, const TargetRecord* target) {
  if (target != nullptr) return UnreadLunsOf(port, *target);
  if (port.targets().incomplete()) return PortUnread(port);
  return std::nullopt;
}

Outcome NoSuchTarget(ByteView name) {
  return Failure(kTargetNotFound, "Specified device not found (%s)!", ColonHex(name).c_str());
}

void PrintTargetHeader(DeviceRecord* port, const TargetRecord* target) {
  if (output.bXmlOutPut) return;
  if (port != nullptr) PrintHBAHeader(*port);
  if (target != nullptr) {
    const auto fact = [&](TargetFact kind, const std::string& value) {
      const std::string trimmed = ShownText(Trim(value));
      return port != nullptr ? TargetFactText(*port, *target, kind, trimmed) : trimmed;
    };
    vumoPrint("   Device Vendor ID : %s", fact(TargetFact::kInquiry, target->vendor()).c_str());
    vumoPrint("   Device Product ID: %s", fact(TargetFact::kInquiry, target->product()).c_str());
    vumoPrint("   Serial Number    : %s",
              fact(TargetFact::kSerialNumber, target->serial_number()).c_str());
    vumoPrint("   Device Port Name : %s ", ColonHex(target->wwpn()).c_str());
    vumoPrint("   Device Port ID   : %s", ColonHex(target->port_id()).c_str());
  }
  PrintRule();
}

}  // namespace kavu
