#include "report/target_text.h"

#include "frame/console.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/port_walk.h"

namespace kavu {

Outcome NoTargetsOn(const DeviceRecord& port, int result) {
  return Failure(result, "No fabric attached devices on selected HBA %u!", port.instance);
}

const char* TargetStateText(const TargetRecord& target) {
  if (target.online()) return "Online";
  return target.unconfigured() ? "Unconfigured" : "Offline";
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

std::optional<Outcome> UnreadFactOf(const DeviceRecord& port, const TargetRecord& target) {
  static constexpr struct {
    TargetFactUnread fact;
    const char* name;
  } kFacts[] = {
      {TargetFactUnread::kInquiry, "inquiry data"},
      {TargetFactUnread::kNvmeInfo, "NVMe information"},
      {TargetFactUnread::kLinkSpeed, "link speed"},
  };
  for (const auto& [fact, name] : kFacts) {
    if (target.fact_unread != fact || !target.online()) continue;
    return Failure(kDeviceCallFailed, "Unable to read the %s of Target %s (HBA %u)!", name,
                   ColonHex(target.wwpn()).c_str(), port.instance);
  }
  return std::nullopt;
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
    vumoPrint("   Device Vendor ID : %s", ShownText(Trim(target->vendor())).c_str());
    vumoPrint("   Device Product ID: %s", ShownText(Trim(target->product())).c_str());
    vumoPrint("   Serial Number    : %s", ShownText(Trim(target->serial_number())).c_str());
    vumoPrint("   Device Port Name : %s ", ColonHex(target->wwpn()).c_str());
    vumoPrint("   Device Port ID   : %s", ColonHex(target->port_id()).c_str());
  }
  PrintRule();
}

}  // namespace kavu
