#include "adapter/firmware_counters.h"
#include "frame/console.h"
#include "inventory/versions.h"
#include "report/lines.h"
#include "report/value_text.h"
#include "tables/board/bbcr.h"
#include "tables/board/board_status.h"
#include "tables/board/link_settings.h"

namespace kavu {
namespace {

constexpr int kSlotLabelWidth = 28;
constexpr int kLossLabelWidth = 24;

constexpr CodeText kOfflineReasons[] = {
    {0, "Unknown"},
    {1, "Unsupported Port Speed"},
    {2, "Unsupported Peer Port"},
    {3, "Unsupported Switch Port"},
    {4, "Login Reject"},
    {5, "Link Down"},
    {6, "No Fabric"},
    {7, "Firmware not ready"},
    {8, "ID Not Found"},
};

// What is said about one port. Text leaves out all but the status of a disabled one.
Rows SlotRows(const BBCRConfigRequest& request, int number, bool show_state) {
  const std::optional<size_t> index = BoardSlot(number);
  if (!index) return {};
  const zdm::BBCRPortData& slot = request.slots[*index];
  const bool enabled = slot.enabled == zdm::kBbcrEnabled;
  const bool online = slot.state == zdm::kBbcrStateOnline;
  const bool whole_card = request.port == kEveryBoardPort;
  const bool details = enabled || output.bXmlOutPut;
  const bool state = show_state && (output.bXmlOutPut ? whole_card : enabled);
  return {
      {"BBCR Recovery Status", "BBCredits", EnabledText(enabled)},
      {"BBCR Recovery Configured", whole_card ? "ConfiguredCount" : "Count",
       std::to_string(slot.configured), details},
      {"BBCR Recovery State", "BBCRState", online ? "Online" : "Offline", state},
      {"BBCR Recovery Negotiated", "NegotiatedCount", std::to_string(slot.negotiated),
       state && online},
      {"BBCR Recovery Offline Reason", "OfflineReasion",
       GetBBCreditOfflineReasonCodeString(slot.offline_reason), state && !online},
  };
}

void ShowPort(const DeviceRecord& port, const PortIdentity& card, const BBCRConfigRequest& request,
              bool show_state) {
  const int number = IdentityOf(port).number;
  const Rows rows = SlotRows(request, number, show_state);
  if (output.bXmlOutPut) {
    const xml::Tag tag("Port");
    EmitPortIdentity(card, number);
    return EmitLeaves("", rows);
  }
  if (request.port == kEveryBoardPort) {
    PrintCardHeading(card, number, LinkSpeedLine(port));
  } else {
    PrintPortHeading(card, port);
  }
  PrintRows(rows, kSlotLabelWidth);
}

void ShowPorts(const DeviceRecord& port, const BBCRConfigRequest& request, bool show_state) {
  const PortIdentity card = IdentityOf(port);
  if (request.port != kEveryBoardPort) return ShowPort(port, card, request, show_state);
  // Not a walk: the card's ports as parts of its one board config, whose data was read for all.
  for (const DeviceRecord* member : PortsOfAdapter(port)) {
    ShowPort(*member, card, request, show_state);
  }
}

void XML_EmitDisplayAdapterBBCreditsInfo(const DeviceRecord& port, const BBCRConfigRequest& request,
                                         bool show_state, xml::Framing framing) {
  const xml::PortDocument document(&port, framing);
  const xml::Tag tag("BBCRInfo");
  ShowPorts(port, request, show_state);
}

std::optional<Outcome> RefusePort(const DeviceRecord& port) {
  if (auto refusal = RefuseFirmware(port, isFirmwareWithBBCRSupport, kBbcrFirmwareUnsupported)) {
    return refusal;
  }
  if (!CanRecoverCredits(port)) return NotSupportedOn(port, kAdapterUnsupported);
  return std::nullopt;
}

}  // namespace

const char* GetBBCreditOfflineReasonCodeString(uint8_t reason) {
  return TextOf(kOfflineReasons, reason, "Error");
}

int DisplayAdapterBBCreditsInfo(const DeviceRecord& port, bool all_ports, bool show_state,
                                xml::Framing framing) {
  if (auto refusal = RefusePort(port)) return Report(*refusal);
  BBCRConfigRequest request = {.port = all_ports ? kEveryBoardPort : IdentityOf(port).number};
  const int result = GetAdapterBBCRInfo(port, request, all_ports);
  if (result != 0 && result != kBbcrOffline) {
    return ReportFailure(result, "Unable to read current BB CR of HBA %u %s", port.instance,
                         port.model().c_str());
  }
  if (output.bXmlOutPut) {
    XML_EmitDisplayAdapterBBCreditsInfo(port, request, show_state, framing);
  } else {
    ShowPorts(port, request, show_state);
  }
  return result;
}

int DisplayAllAdaptersBBCreditsInfo(bool all_ports, bool show_state) {
  const PortWalk walk = {.filter = IsPhysicalPortOf<kBbcrChips>,
                         .once_per_adapter = all_ports,
                         .combine = Combine::kLast,
                         .if_none = kAdapterUnsupported};
  xml::Document document(output.bXmlOutPut);
  bool any_capable = false;
  int unread = kOk;  // an offline port is a state, which the last port's result may replace
  const auto show = [&](const DeviceRecord& port) {
    any_capable |= CanRecoverCredits(port);
    const int result = DisplayAdapterBBCreditsInfo(port, all_ports, show_state, xml::kAdapterOnly);
    if (result != kOk && result != kBbcrOffline) unread = result;
    return result;
  };
  WalkResult walked = WalkReportPorts(walk, show);
  if (unread != kOk && (walked.result == kOk || walked.result == kBbcrOffline)) {
    walked.result = unread;
  }
  if (walked.result != 0) {
    const std::string failure = FailuresOr(any_capable ? "" : kNoAdapterWithFeatureText, walked);
    // The ports said their own failures; a walk that found none to show says why in text too.
    if (!output.bXmlOutPut && walked.visited == 0 && !walked.unread) {
      vumoPrint("%s", failure.c_str());
    }
    document.Fail(failure);
  }
  return walked.result;
}

void PrintBBCrData(const zdm::BBCRPortData& data) {
  vumoPrint("Status: %s", EnabledText(data.enabled == zdm::kBbcrEnabled));
  vumoPrint("State: %s", data.state == zdm::kBbcrStateOnline ? "Online" : "Offline");
  vumoPrint("Configured BB_SC_N: 0x%x", data.configured);
  vumoPrint("Negotiated BB_SC_N: 0x%x", data.negotiated);
  vumoPrint("Offline Reason: %s", GetBBCreditOfflineReasonCodeString(data.offline_reason));
}

int DisplayAdapterBBCreditsStats(DeviceRecord& port, xml::Framing framing) {
  if (auto refusal = RefusePort(port)) return Report(*refusal);
  zdm::BBCRPortData data{};
  FwPrivateStats statistics{};
  int status = GetAdapterBBCreditInfo(port, data);
  if (status != kBbcrDataUnreadable) status = GetAdapterFwPrivateStatsData(port, statistics);
  if (status != 0) return ReportFailure(status, "Unable to query adapter bb credit info!");

  const bool enabled = data.enabled == zdm::kBbcrEnabled;
  const auto lost = [&](size_t counter) {
    return enabled ? std::to_string(statistics[counter]) : EnabledText(false);
  };
  const PortIdentity identity = IdentityOf(port);
  const Rows rows = {
      {nullptr, "PortNumber", std::to_string(identity.number)},
      {nullptr, "Model", identity.model},
      {nullptr, "BBCrState", EnabledText(enabled)},
      {"Transmitted Credits Loss", "TransmittedCreditsLoss", lost(SyStatFpmXmitCrLostDrv)},
      {"Received Credits Loss", "ReceivedCreditsLoss", lost(SyStatFpmRcvdBufCrLostDrv)},
  };
  if (output.bXmlOutPut) {
    const xml::PortDocument document(&port, framing);
    const xml::Tag tag("BBCRStats");
    EmitLeaves("", rows);
  } else {
    PrintPortHeading(identity, port);
    PrintRows(rows, kLossLabelWidth);
  }
  return 0;
}

}  // namespace kavu
