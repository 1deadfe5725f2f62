/*
 * Shows the targets of one port, one target, or the targets of many ports, as text or XML
 * according to output.bXmlOutPut. Calls that name a port look it up first and go through
 * ReportTargets or ReportOneTarget, which choose the format and settle the result. The rows come
 * from TargetLines for text and TargetAttributes for XML; the code here adds headers, elements,
 * paging and status. A list that was not fully read counts against the result after its targets
 * have been shown, or is left to the walk over many ports.
 */
#include "info/targets/target_report.h"

#include "frame/console.h"
#include "frame/status.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/targets.h"
#include "report/adapter_header.h"
#include "report/pager.h"
#include "report/target_text.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// A target that could not be asked for its LUNs shows their count as unknown, and the report fails
// once it has shown what was read.
constexpr Listing kTargetListing = Listing::kTargetsAndLuns;

// The text and XML displays of link speeds do not accept the same chips.
bool PrintsLinkSpeeds(ChipType chip) {
  // Leans on the order of ChipType: a chip placed after kChip5432 is accepted unless it is named
  // here, while the XML list below accepts none that it does not name.
  return chip > kChip5432 && chip != kChip8021 && chip != kChipPavon;
}

bool EmitsLinkSpeeds(ChipType chip) {
  return chip == kChip2422 || chip == kChip2432 || chip == kChip2532 || chip == kChip8001;
}

// As NotSupportedOn, with the model as reports show it.
TargetRecord* FoundOrReport(TargetRecord* target, ByteView name) {
  // The pointer goes back unchanged, null included, so that callers can report and test in one
  // expression.
  if (target == nullptr) Report(NoSuchTarget(name));
  return target;
}

// In text mode `framing` writes nothing: its document flag just tells whether the port stands
// alone. If it does, a result of kOk still passes through EndListing with the unread lists, while
// a refusal keeps its own code.
int ReportTargets(DeviceRecord* port, TargetDetail detail,
                  xml::Framing framing = xml::kWholeDocument) {
  if (port == nullptr) return kAdapterNotFound;
  if (output.bXmlOutPut) return XML_EmitDeviceTargetInfo(*port, detail, framing);
  const int result = PrintTargetInformation(*port, detail);
  // Over all ports, the walk says it.
  if (!framing.document || result != kOk) return result;
  return EndListing(UnreadListing(*port, kTargetListing), result);
}

// Whether a failed refresh decides the result once the target has been shown from its old record.
enum class StaleTarget { kFails, kPasses };

// `name` is a port name or a port id. A target that cannot be read afresh is shown as it was.
template <typename Name>
int ReportOneTarget(DeviceRecord* port, const Name& name, StaleTarget stale = StaleTarget::kFails) {
  if (port == nullptr) return kAdapterNotFound;
  if (port->targets().empty()) return Report(NoTargetsOn(*port));
  const RefreshedTarget found = FindRefreshedTarget(*port, name);
  if (found.target == nullptr) {
    // One that could not be read may be the one meant.
    if (const auto unread = UnreadListing(*port, Listing::kTargets)) return Report(*unread);
  }
  if (FoundOrReport(found.target, name) == nullptr) return kTargetNotFound;
  // A failed display wins over the refresh status. If the display gives 0 and the refresh gave 5,
  // kFails returns 5 and kPasses returns kOk.
  if (const int shown = PrintATarget(*port, *found.target, TargetDetail::kFull)) return shown;
  return stale == StaleTarget::kFails ? found.status : kOk;
}

// A null target means that the lookup has already reported the failure, so the code is returned
// without a second message.
int ReportFoundTarget(DeviceRecord& port, TargetRecord* target, TargetDetail detail) {
  return target != nullptr ? PrintATarget(port, *target, detail) : kTargetNotFound;
}

}  // namespace

int DisplayTargetsOfPorts(PortFilter filter, TargetDetail detail) {
  if (const std::optional<int> none = ReportOfNoPorts()) return *none;
  const PortWalk walk{.filter = filter,
                      .combine = Combine::kLast,
                      .pause = !output.bXmlOutPut,
                      .shows_targets = true,
                      .listing = kTargetListing};
  // With kAdapterOnly each port skips its own check for unread lists; `listing` above hands that
  // check to the walk.
  return ReportPorts(
      walk, [&](DeviceRecord& port) { return ReportTargets(&port, detail, xml::kAdapterOnly); });
}

int DisplayAllHBATargetInfo(TargetDetail detail) {
  return DisplayTargetsOfPorts(IsNotFcoeFunction, detail);
}

int DisplayHBATargetInfoByDevNum(uint32_t instance, TargetDetail detail) {
  return ReportTargets(FindPortOrReport(instance), detail);
}

int DisplayHBATargetInfoByDevWWPN(const Wwn& wwpn, TargetDetail detail) {
  return ReportTargets(FindPortOrReport(wwpn), detail);
}

int DisplaySingleTargetInformationByDevWWPNAndTargetWWPN(const Wwn& wwpn, const Wwn& target) {
  return ReportOneTarget(FindPortOrReport(wwpn), target, StaleTarget::kPasses);
}

int DisplaySingleTargetInformationByDevWWPNAndTargetPortID(const Wwn& wwpn, const PortId& target) {
  return ReportOneTarget(FindPortOrReport(wwpn), target);
}

int DisplaySingleTargetInformationByDevNumAndTargetWWPN(uint32_t instance, const Wwn& target) {
  return ReportOneTarget(FindPortOrReport(instance), target);
}

int DisplaySingleTargetInformationByDevNumAndTargetPortID(uint32_t instance, const PortId& target) {
  return ReportOneTarget(FindPortOrReport(instance), target);
}

int DisplaySpecificTargetInfo(DeviceRecord& port, const Wwn& target, TargetDetail detail) {
  return ReportFoundTarget(port, FindTargetOrReport(port, target), detail);
}

int DisplaySpecificTargetInfo(DeviceRecord& port, const PortId& target, TargetDetail detail) {
  return ReportFoundTarget(port, FindTargetOrReport(port, target), detail);
}

int PrintATarget(DeviceRecord& port, TargetRecord& target, TargetDetail detail) {
  if (output.bXmlOutPut) return XML_EmitSingleTargetInfo(port, target, detail);
  PrintHBAHeader(port);
  // The block is printed while the arguments are evaluated, so it is out before EndListing can add
  // anything about unread LUNs.
  return EndListing(UnreadLuns(port, target), PrintSingleTargetInformation(port, target, detail));
}

TargetRecord* FindTargetOrReport(const DeviceRecord& port, const Wwn& target) {
  return FoundOrReport(FindTargetInTargetListByWWPN(port, target), target);
}

TargetRecord* FindTargetOrReport(const DeviceRecord& port, const PortId& target) {
  return FoundOrReport(FindTargetInTargetListByPortID(port, target), target);
}

int PrintTargetInformation(DeviceRecord& port, TargetDetail detail) {
  PrintHBAHeader(port);
  // The header is out by now, so a refusal or an empty list still shows which adapter it concerns.
  if (detail == TargetDetail::kLinkSpeed && !PrintsLinkSpeeds(port.chip_type())) {
    return Report(NotSupportedOnModel(port, kModelUnsupported));
  }
  if (port.targets().empty()) {
    // None could be read: the caller says so, which "no devices" would belie.
    return port.targets().incomplete() ? kOk : Report(NoTargetsState(port));
  }

  ListPager pager;
  size_t remaining = port.targets().size();
  for (TargetRecord& target : port.targets()) {
    // A failed refresh goes to the trace and no further: the target is shown from its record and
    // the result stays kOk.
    const zdm::Status status = RefreshTargetProperty(port, target);
    Trace("PrintTargetInformation: ZDGetDiscTargetProperty returns 0x%x (%s)", status,
          ZDGetErrorString(status));
    PrintSingleTargetInformation(port, target, detail);
    // The flag tells the pager whether more targets follow: three of them give true, true, false.
    pager.ItemDone(--remaining > 0);
  }
  return kOk;
}

int PrintSingleTargetInformation(DeviceRecord& port, TargetRecord& target, TargetDetail detail) {
  PrintTargetBlock(TargetLines(port, target, detail));
  return kOk;
}

int XML_EmitDeviceTargetInfo(DeviceRecord& port, TargetDetail detail, xml::Framing framing) {
  xml::Document document(framing.document);
  if (detail == TargetDetail::kLinkSpeed && !EmitsLinkSpeeds(port.chip_type())) {
    // The refusal follows an empty adapter element, also in the middle of a document.
    if (framing.adapter) XML_EmitHBAHeaderFooter(&port, true, true);
    // The document's own status is turned off first, which leaves the refusal written below as the
    // one that counts. Its wording depends on the format, the returned code does not.
    document.OmitStatus();
    const auto refusal = xml::IsFormat2() ? NotSupportedOnModel : NotSupportedOn;
    xml::WriteStatus(XmlStatusOf(refusal(port, kModelUnsupported)));
    return kModelUnsupported;
  }

  {
    // The inner block ends the life of the adapter element before FailIfUnread runs, so that a
    // status follows the element instead of landing inside it.
    const xml::AdapterElement adapter(&port, xml::AdapterStyle::kTabbed, framing.adapter);
    for (TargetRecord& target : port.targets()) {
      // The status is dropped: a target that cannot be refreshed is emitted from its record.
      RefreshTargetProperty(port, target);
      const xml::TargetElement element(&target);
      XML_EmitPrintSingleTargetInfo(port, target, detail);
    }
  }
  // Over all ports, the walk says it.
  if (!framing.document) return kOk;
  return FailIfUnread(document, UnreadListing(port, kTargetListing));
}

int XML_EmitSingleTargetInfo(DeviceRecord& port, TargetRecord& target, TargetDetail detail) {
  xml::PortDocument document(&port);
  document.OmitStatus();  // but for a failure
  {
    const xml::TargetElement element(&target);
    XML_EmitPrintSingleTargetInfo(port, target, detail);
  }
  return FailIfUnread(document, UnreadLuns(port, target));
}

void XML_EmitPrintSingleTargetInfo(DeviceRecord& port, TargetRecord& target, TargetDetail detail) {
  const Rows rows = TargetAttributes(port, target, detail);
  xml::Element info("Info", {.ending = " />"});
  EmitRows(info, rows);
}

int XML_EmitTargetInfo(DeviceRecord* port, TargetDetail detail, xml::Framing framing) {
  if (port == nullptr) {
    XML_EmitStatusMessage(xml::kStatusFailed, kNoAdaptersText, 0, framing.document,
                          framing.document);
    return kAdapterNotFound;
  }
  xml::PortDocument document(port, framing);
  document.OmitStatus();
  // Unlike XML_EmitDeviceTargetInfo, this loop does not refresh the targets, and lists that were
  // not fully read do not change the result.
  for (TargetRecord& target : port->targets()) XML_EmitPrintSingleTargetInfo(*port, target, detail);
  return kOk;
}

}  // namespace kavu
