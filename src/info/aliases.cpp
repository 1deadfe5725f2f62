#include "info/aliases.h"

#include "frame/console.h"
#include "frame/paths.h"
#include "frame/status.h"
#include "frame/text.h"
#include "frame/trusted_file.h"
#include "inventory/device_list.h"
#include "report/outcome.h"
#include "report/port_walk.h"
#include "xml/alias_element.h"
#include "xml/document.h"

namespace kavu {
namespace {

// The number of failures. A port without a serial number has no card, and that is one.
int SetCardAlias(const DeviceRecord& port, const std::string& alias) {
  bool found = false;
  int failures = 0;
  const CardWrites unread = {.say_unread = [&](const DeviceRecord&, const Outcome& outcome) {
    ++failures;
    return Report(outcome);
  }};
  WalkReportPorts(
      {.card = &port, .keeps_statuses = true},
      [&](const DeviceRecord& member) {
        if (!IsSameCard(member, port)) return kOk;
        found = true;
        const int result = SetAdapterAlias(member, alias, AliasKind::kAdapter);
        if (result != 0) ++failures;
        return result;
      },
      unread);
  return found ? failures : 1;
}

}  // namespace

int UpdateAdapterAlias(const DeviceRecord* port, const std::string& alias, AliasKind kind) {
  if (!port) return ReportFailure(kAdapterNotFound, "Cannot find the selected HBA!");
  const bool whole_card = kind == AliasKind::kAdapter;
  const int failures =
      whole_card ? SetCardAlias(*port, alias) : SetAdapterAlias(*port, alias, kind) != 0;
  const std::string name =
      whole_card ? "WWNN " + ColonHex(port->wwnn()) : "WWPN " + ColonHex(port->wwpn());
  if (failures != 0) {
    // Whatever failed, the words say which alias the reports now show.
    const bool in_force = AliasOf(*port, kind) == alias;
    return Report(WithInForce(Failure(failures, "Failed to update alias of HBA %s!", name.c_str()),
                              in_force ? kNewAliasText : kPreviousAliasText));
  }
  return ReportSuccess(0, "Update completed. Changes have been saved to HBA %s!", name.c_str());
}

int DisplayAdapterAlias(const DeviceRecord& port, AliasKind kind) {
  // Another user could change the file of record: nothing of it is shown, and the refusal that
  // names it fails the view.
  if (const auto refusal = TrustFile(Place::kAgentSettings, DRELGetGlobalAliasFileName()).refusal) {
    xml::Document document(output.bXmlOutPut);
    document.Fail(*refusal);
    return kAliasFileRefused;
  }
  const bool of_port = kind == AliasKind::kPort;
  const std::string alias = AliasOf(port, kind);
  const std::string wwpn = ColonHex(port.wwpn());
  if (output.bXmlOutPut) {
    XML_EmitAliasInfo(port, alias, of_port);
  } else if (alias.empty() || alias == kDeletedAlias) {
    vumoPrint("HBA %s does not have %s.", wwpn.c_str(), of_port ? "a port alias" : "an alias");
  } else if (of_port) {
    vumoPrint("HBA port alias %s is %s", wwpn.c_str(), ShownText(alias).c_str());
  } else {
    vumoPrint("HBA alias %s is %s", ColonHex(port.wwnn()).c_str(), ShownText(alias).c_str());
  }
  return 0;
}

}  // namespace kavu
