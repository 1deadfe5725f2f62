#include "info/targets/lun_report.h"

#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/status.h"
#include "info/targets/target_report.h"
#include "inventory/remote_ports.h"
#include "inventory/targets.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/lun_block.h"
#include "report/pager.h"
#include "report/target_text.h"
#include "report/value_text.h"

namespace kavu {
namespace {

constexpr size_t kTargetsPerPage = 6;

void EmitTargetWithLuns(const DeviceRecord& port, const TargetRecord& target) {
  const xml::TargetElement element(&target);
  EmitTargetState(target);
  for (const LunRecord& lun : target.luns) XML_EmitOnlyThisLunInfo(port, target, lun);
}

// The heading and the LUNs that were read, or the line that says that there are none. A target
// that is not online was not asked for its LUNs: its state stands in their place, and fails
// nothing.
int ListTargetLuns(const DeviceRecord& port, const TargetRecord& target) {
  if (!target.online()) {
    DisplayTargetLUNHeader(port, target);
    PrintField("Status", TargetStateText(target));
    PrintRule(kBlockRuleWidth);
    return kOk;
  }
  if (target.luns.empty() && !target.luns_unread()) return ReportTargetWithoutLuns(target);
  DisplayTargetLUNHeader(port, target);
  ListPager pager;
  size_t remaining = target.luns.size();
  for (const LunRecord& lun : target.luns) {
    DisplayLunList(port, target, lun);
    pager.ItemDone(--remaining > 0);
  }
  return kOk;
}

int ReportLunsOfPort(DeviceRecord& port, const Outcome& without_targets) {
  if (output.bXmlOutPut) return XML_EmitLunInfo(port);
  const auto unread = UnreadListing(port, Listing::kTargetsAndLuns);
  if (port.targets().empty()) return Report(unread ? *unread : without_targets);

  PrintHBAHeader(port);
  ListPager pager(kTargetsPerPage);
  int result = kOk;
  for (const TargetRecord& target : port.targets()) {
    result = ListTargetLuns(port, target);
    pager.ItemDone();
  }
  return EndListing(unread, result);
}

// Scripts know two of the four ways to name a target with a rule at the end, and two without.
enum class Ending { kPlain, kRule };

// `name` is the target's port name or port id.
template <typename Name>
int ReportLunsOfTarget(const DeviceRecord* port, const Name& name, Ending ending) {
  if (port == nullptr) return kAdapterNotFound;
  const TargetRecord* const target = FindTargetOrReport(*port, name);
  if (target == nullptr) return kTargetNotFound;
  if (output.bXmlOutPut) return XML_EmitLunInfo(*port, *target);
  ListTargetLuns(*port, *target);
  if (ending == Ending::kRule) PrintRule();
  return EndListing(UnreadLuns(*port, *target), kOk);
}

template <typename Name>
int ReportOneLun(const DeviceRecord* port, const Name& name, uint16_t lun_id) {
  if (port == nullptr) return kAdapterNotFound;
  TargetRecord* const target = FindTargetOrReport(*port, name);
  if (target == nullptr) return kTargetNotFound;
  const LunRecord* const lun = FindLunInLunList(*target, lun_id);
  if (lun == nullptr) {
    // One that could not be read, or that of a target not online, may be the one meant.
    if (const std::optional<Outcome> unread = UnreadLunsOf(*port, *target)) return Report(*unread);
    return ReportFailure(kLunNotFound, "Unable to find the specified LUN (ID=%d)!",
                         static_cast<int16_t>(lun_id));
  }
  if (output.bXmlOutPut) return XML_EmitSpecificLunInfo(*port, *target, *lun);
  DisplayLunList(*port, *target, *lun);
  return EndListing(std::nullopt, kOk);
}

}  // namespace

int DisplaySingleHBAAllLunsByWWPN(const Wwn& wwpn) {
  DeviceRecord* const port = FindPortOrReport(wwpn);
  if (port == nullptr) return kAdapterNotFound;
  // A port that sees no target is in a state, which fails nothing.
  return ReportLunsOfPort(*port, Success(kOk, "LUN(s) not available or offline (HBA WWPN=%s)!",
                                         ColonHex(wwpn).c_str()));
}

int DisplaySingleHBAAllLunsByDevNum(uint32_t instance) {
  DeviceRecord* const port = FindPortOrReport(instance);
  if (port == nullptr) return kAdapterNotFound;
  return ReportLunsOfPort(*port, NoTargetsState(*port));
}

// A port that could not be read is named in its place.
void DisplayALLHBAsAllTargetsAllLuns() {
  WalkReportPorts({.filter = IsNotFcoeFunction}, [](const DeviceRecord& port) {
    const int result = DisplaySingleHBAAllLunsByDevNum(port.instance);
    PauseForEnter();
    return result;
  });
}

int DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID(const Wwn& wwpn,
                                                             const PortId& target) {
  return ReportLunsOfTarget(FindPortOrReport(wwpn), target, Ending::kPlain);
}

int DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN(const Wwn& wwpn, const Wwn& target) {
  return ReportLunsOfTarget(FindPortOrReport(wwpn), target, Ending::kRule);
}

int DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID(uint32_t instance,
                                                               const PortId& target) {
  return ReportLunsOfTarget(FindPortOrReport(instance), target, Ending::kRule);
}

int DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN(uint32_t instance, const Wwn& target) {
  return ReportLunsOfTarget(FindPortOrReport(instance), target, Ending::kPlain);
}

int DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(const Wwn& wwpn,
                                                                   const PortId& target,
                                                                   uint16_t lun_id) {
  return ReportOneLun(FindPortOrReport(wwpn), target, lun_id);
}

int DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN(const Wwn& wwpn, const Wwn& target,
                                                                 uint16_t lun_id) {
  return ReportOneLun(FindPortOrReport(wwpn), target, lun_id);
}

int DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(uint32_t instance,
                                                                  const PortId& target,
                                                                  uint16_t lun_id) {
  return ReportOneLun(FindPortOrReport(instance), target, lun_id);
}

int DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(uint32_t instance,
                                                                const Wwn& target,
                                                                uint16_t lun_id) {
  return ReportOneLun(FindPortOrReport(instance), target, lun_id);
}

int DisplayTargetLunList(const DeviceRecord& port, const TargetRecord& target) {
  return EndListing(UnreadLuns(port, target), ListTargetLuns(port, target));
}

void DisplayTargetLUNHeader(const DeviceRecord& port, const TargetRecord& target) {
  vumoPrint("Target WWPN %s PortID %s", ColonHex(target.wwpn()).c_str(),
            ColonHex(target.port_id()).c_str());
  vumoPrint("Storage Type %s", target.is_nvme() ? "NVME" : "FCP");
  const auto secure = target.session_unread
                          ? std::nullopt
                          : std::optional<std::string>(EnabledText(HasSecurePortInfo(target)));
  vumoPrint("Secure Mode %s", ReadOrUnknown(port.instance, kSessionsRead, secure).c_str());
  PrintRule(kBlockRuleWidth);
}

int ReportTargetWithoutLuns(const TargetRecord& target) {
  return ReportFailure(kLunNotFound, "Current target (%s) has no LUN(s)!",
                       ColonHex(target.wwpn()).c_str());
}

int XML_EmitLunInfo(const DeviceRecord& port) {
  xml::PortDocument document(&port, xml::kWholeDocument, xml::AdapterStyle::kSpaced);
  for (const TargetRecord& target : port.targets()) EmitTargetWithLuns(port, target);
  return FailIfUnread(document, UnreadListing(port, Listing::kTargetsAndLuns));
}

int XML_EmitLunInfo(const DeviceRecord& port, const TargetRecord& target) {
  xml::Document document;
  EmitTargetWithLuns(port, target);
  return FailIfUnread(document, UnreadLuns(port, target));
}

int XML_EmitSpecificLunInfo(const DeviceRecord& port, const TargetRecord& target,
                            const LunRecord& lun) {
  xml::PortDocument document(&port, xml::kWholeDocument, xml::AdapterStyle::kSpaced);
  document.OmitStatus();
  {
    const xml::TargetElement element(&target);
    XML_EmitOnlyThisLunInfo(port, target, lun);
  }
  return FailIfUnread(document, std::nullopt);
}

int RetrieveFirstLUNOfTarget(const TargetRecord* target) {
  if (target == nullptr) return kTargetNotFound;
  return target->luns.empty() ? kLunNotFound : target->luns.front().LunID;
}

}  // namespace kavu
