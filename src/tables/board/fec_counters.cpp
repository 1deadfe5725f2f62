#include <optional>

#include "adapter/firmware_counters.h"
#include "frame/console.h"
#include "inventory/versions.h"
#include "tables/board/board_status.h"
#include "tables/board/fec.h"
#include "tables/board/link_settings.h"
#include "xml/writer.h"

namespace kavu {
namespace {

struct FecErrors {
  double correctable;
  double uncorrectable;
};

std::optional<Outcome> RefuseOldFirmware(const DeviceRecord& port) {
  return RefuseFirmware(port, isFirmwareWithFECSupport, kFecFirmwareUnsupported);
}

// Counters that could not be read are not shown as zeros: the port's heading says whose they
// are, and the failure stands in their place.
void PrintErrors(const DeviceRecord& port, const std::optional<FecErrors>& errors) {
  PrintPortHeading(IdentityOf(port), port);
  if (!errors) return vumoPrint("%s", kFecQueryFailedText);
  vumoPrint("Received Correctable FEC Errors  : %E", errors->correctable);
  vumoPrint("Received Uncorrectable FEC Errors: %E", errors->uncorrectable);
}

void XML_EmitDisplayAdapterRcvdFECErrorCounters(const DeviceRecord& port, bool all_ports,
                                                const std::optional<FecErrors>& errors) {
  const PortIdentity identity = IdentityOf(port);
  const xml::Tag statistics("FECStats");
  const xml::Tag tag("Port");
  xml::Leaf("", "PortNumber", std::to_string(identity.number));
  if (all_ports) xml::Leaf("", "Model", identity.model);
  xml::Leaf("", "SerialNumber", identity.serial_number);
  xml::Leaf("", "ActualDataRate", LinkSpeedText(port));
  if (!all_ports) xml::Leaf("", "Model", identity.model);
  if (!errors) return;
  xml::Line("<RcvdCorrFECErrors>%E</RcvdCorrFECErrors>", errors->correctable);
  xml::Line("<RcvdUncorrFECErrors>%E</RcvdUncorrFECErrors>", errors->uncorrectable);
}

int ShowErrors(DeviceRecord& port, bool all_ports, bool in_element) {
  FwPrivateStats statistics{};
  const int status = GetAdapterFwPrivateStatsData(port, statistics);
  std::optional<FecErrors> errors;
  if (status == kOk) {
    errors = {static_cast<double>(statistics[SyStatFECCorrErr]),
              static_cast<double>(statistics[SyStatFECUncorrErr])};
  }
  if (output.bXmlOutPut) {
    const xml::AdapterElement element(&port, xml::AdapterStyle::kTabbed, in_element);
    XML_EmitDisplayAdapterRcvdFECErrorCounters(port, all_ports, errors);
  } else {
    PrintErrors(port, errors);
  }
  return status;
}

int ResetFECCounters(const DeviceRecord& port, bool in_element) {
  const xml::AdapterElement element(&port, xml::AdapterStyle::kSpaced,
                                    output.bXmlOutPut && in_element);
  if (ResetFwPrivStatsCounters(port, kFecFirmwareCounters) != 0) {
    return ReportFailure(kFecCountersNotReset, "Unable to reset FEC counters of HBA %u (%s)!",
                         port.instance, port.model().c_str());
  }
  return ReportSuccess(0, "FEC counters of HBA %u (%s) have been reset successfully", port.instance,
                       port.model().c_str());
}

bool HasFecChip(const DeviceRecord& port) { return kFecChips.Has(port); }

}  // namespace

int DisplayAdapterFECErrorCounters(DeviceRecord& port, bool all_ports, xml::Framing framing) {
  if (auto refusal = RefuseOldFirmware(port)) return Report(*refusal);
  if (!all_ports && !kFecChips.Has(port)) return Report(NotSupportedOn(port, kAdapterUnsupported));
  // An FEC chip whose firmware keeps no counters lacks the feature, which no failed read tells.
  // The ports of an adapter share their chip.
  if (kFecChips.Has(port) && !HasFirmwareCounters(port)) {
    return Report(NotSupportedOn(port, kAdapterUnsupported));
  }

  xml::Document document(output.bXmlOutPut && framing.document);
  int result = 0;
  if (!all_ports) {
    if (HasFecChip(port)) result = ShowErrors(port, false, framing.adapter);
  } else {
    result = WalkReportPorts(CardPortWalk(port, HasFecChip), [](DeviceRecord& member) {
               return ShowErrors(member, true, true);
             }).result;
  }
  if (result != 0) document.Fail(kFecQueryFailedText);
  return result;
}

int ResetAdapterFECErrorCounters(const DeviceRecord& port, bool all_ports, xml::Framing framing) {
  if (auto refusal = RefuseOldFirmware(port)) return Report(*refusal);
  xml::Document document(output.bXmlOutPut && framing.document);
  document.OmitStatus();
  if (!all_ports) {
    if (IsPhysicalPortOf<kFecChips>(port)) return ResetFECCounters(port, framing.adapter);
    return Report(NotSupportedOn(port, kAdapterUnsupported));
  }
  return WalkReportPorts(
             CardPortWalk(port, IsPhysicalPortOf<kFecChips>),
             [&](DeviceRecord& member) { return ResetFECCounters(member, framing.adapter); })
      .result;
}

int ResetAllAdaptersFECErrorCounters(bool all_ports) {
  // Under -x the ports' statuses make the document's one status, which names each port that failed
  // or could not be read; in text the run ends naming them, after each port's own line.
  xml::Document document(output.bXmlOutPut);
  const WalkResult walk =
      WalkReportPorts({.filter = IsPhysicalPortOf<kFecChips>}, [&](const DeviceRecord& port) {
        return ResetAdapterFECErrorCounters(port, all_ports, xml::kAdapterOnly);
      });
  if (walk.result == 0) return 0;
  SayFailedPorts(walk);
  document.Fail(walk.failures);
  return kFecCountersNotReset;
}

}  // namespace kavu
