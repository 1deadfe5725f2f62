#include "flash/active_set.h"

#include "adapter/aux_copies.h"
#include "adapter/flash_status.h"
#include "adapter/image_status.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/clock.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "xml/adapter_element.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr unsigned kSecondsToVerifyRecord = 1;

bool IsSet(int set) { return set == zdm::kPrimaryActive || set == zdm::kSecondaryActive; }

const char* SetName(int set) {
  if (!IsSet(set)) return "Invalid";
  return set == zdm::kPrimaryActive ? "Primary" : "Secondary";
}

int OtherSet(int set) {
  return set == zdm::kPrimaryActive ? zdm::kSecondaryActive : zdm::kPrimaryActive;
}

void PrintActiveRegions(DeviceRecord& port, const FlashActiveRegionInfo& info) {
  PrintHBAHeader(port);
  vumoPrint("Active Region: %s", SetName(info.active.ActiveGlobalRegions));
  vumoPrint("Active Generation Number: %d", info.generation);
  vumoPrint("Active Fw: %d ", info.active.ActiveGlobalRegions);
  if (port.chip_type() < kChipZolt) return;
  for (const AuxRow& row : kAuxRows) vumoPrint("Active %s: %d", row.label, info.active.*row.flag);
  vumoPrint("Tool ID: %d", info.tool_id);
}

void EmitActiveRegions(const DeviceRecord& port, const FlashActiveRegionInfo& info) {
  const int set = info.active.ActiveGlobalRegions;
  const bool has_aux = port.chip_type() >= kChipZolt;
  const xml::Tag tag("Info");
  xml::Leaf(xml::kTwoTabs, "Model", port.exact_model());
  xml::Leaf(xml::kTwoTabs, "ActiveRegion", SetName(set));
  xml::Line("\t\t<GenerationNo>%d</GenerationNo>", info.generation);
  xml::Line("\t\t<ActiveFw>%d%s</ActiveFw>", set, IsSet(set) ? "" : " (Invalid)");
  for (const AuxRow& row : kAuxRows) {
    if (!has_aux && !row.in_older_xml) continue;
    xml::Leaf(xml::kTwoTabs, row.element, std::to_string(has_aux ? info.active.*row.flag : 0));
  }
  if (has_aux) xml::Line("\t\t<ToolID>%d</ToolID>", info.tool_id);
}

Outcome ReadActiveRegions(const DeviceRecord& port, FlashActiveRegionInfo& info) {
  if (port.chip_type() < kChipFenno) {
    return Failure(kCoreFailure, "Command is not supported with current adapter!");
  }
  const int status = CoreGetAdapterFlashActiveRegions(port, info);
  return status == kOk ? Outcome{} : Failure(status, kNoActiveRegionsText);
}

// What holds after a switch that failed: the image set and the copies that it moved, or nothing
// when none moved.
std::string SetAndCopiesAfterFailedSwitch(const DeviceRecord& port,
                                          const ActiveRegionsRecord& before) {
  FlashActiveRegionInfo now;
  if (CoreGetAdapterFlashActiveRegions(port, now) != kOk) return kSetUnknownText;
  const int set = now.active.ActiveGlobalRegions;
  std::string text = set == before.ActiveGlobalRegions || !IsSet(set)
                         ? ""
                         : Format("The %s image set is active.",
                                  set == zdm::kPrimaryActive ? "primary" : "secondary");
  const std::string copies =
      port.chip_type() >= kChipZolt ? MovedCopiesText(before, now.active) : "";
  if (!text.empty() && !copies.empty()) text += " ";
  return text + copies;
}

// The end of a switch that failed after its progress said so: in text what then holds, in XML the
// failure with it.
int ReportFailedSwitch(const DeviceRecord& port, const ActiveRegionsRecord& before,
                       uint8_t component, int result) {
  const std::string in_force = SetAndCopiesAfterFailedSwitch(port, before);
  if (!output.bXmlOutPut) {
    if (!in_force.empty()) Say(in_force);
    return result;
  }
  const Outcome failure = Failure(result, "Unable to update %s records of %s!",
                                  component == kWholeImageSet ? "image status" : "aux image status",
                                  HbaName(port).c_str());
  xml::PortDocument document(&port);
  document.SetStatus(XmlStatusOf(WithInForce(failure, in_force)));
  return result;
}

}  // namespace

int DisplayAdapterActiveRegions(DeviceRecord& port) {
  FlashActiveRegionInfo info;
  const Outcome outcome = ReadActiveRegions(port, info);
  if (output.bXmlOutPut) {
    xml::PortDocument document(&port);
    document.SetStatus(XmlStatusOf(outcome));
    if (!outcome.failed) EmitActiveRegions(port, info);
    return outcome.result;
  }
  if (outcome.failed) return Report(outcome);
  PrintActiveRegions(port, info);
  return kOk;
}

int SwitchActiveCopy(const DeviceRecord& port, ActiveRegionsRecord active, uint8_t component) {
  const bool whole_set = component == kWholeImageSet;
  const char* const record = whole_set ? "Image Status" : "Aux Image Status";
  const auto updating = [&](int set) {
    Announce(Format("Updating Adapter %s %s... ", SetName(set), record));
  };
  const auto verifying = [&](int set) {
    Announce(Format("Verifying %s %s data... ", SetName(set), record));
    OSSSleep(kSecondsToVerifyRecord);
    Conclude(true);
  };

  // One call writes and verifies both records; the lines tell of them one by one.
  const int first = OtherSet(active.ActiveGlobalRegions);
  updating(first);
  const int status = whole_set ? CoreUpdateImageStatus(port, active, Fetch::kNo)
                               : CoreUpdateAuxImageStatus(port, active, Fetch::kNo, component);
  if (!Conclude(status == kOk)) {
    return whole_set ? kImageStatusNotSwitched : kAuxImageStatusNotSwitched;
  }
  verifying(first);
  updating(OtherSet(first));
  Conclude(true);
  verifying(OtherSet(first));
  return kOk;
}

int SetAdapterActiveRegion(const DeviceRecord& port, uint32_t set, uint8_t component) {
  if (isVirtualPortHBA(port)) return PrintAlways(NotOnVirtualPort(port));
  if (port.chip_type() < kChipFenno) return Report(NotSupportedOn(port, kModelUnsupported));
  ActiveRegionsRecord active{};
  if (const int status = CoreGetActiveRegions(port, active)) return status;

  const int wanted = set == zdm::kSecondaryActive ? zdm::kSecondaryActive : zdm::kPrimaryActive;
  const ActiveRegionsRecord before = active;
  if (component == kWholeImageSet) {
    active.ActiveGlobalRegions = OtherSet(wanted);
    const int status = SwitchActiveCopy(port, active, component);
    if (port.chip_type() >= kChipZolt) Trace("Not updating aux image status region");
    return status == kOk ? kOk : ReportFailedSwitch(port, before, component, status);
  }
  if (port.chip_type() < kChipZolt) return Report(NotSupportedOn(port, kModelUnsupported));
  const AuxRow* row = FindFirst(kAuxRows, [&](const AuxRow& r) { return r.component & component; });
  if (row && active.*row->flag == wanted) return kOk;
  const int status = SwitchActiveCopy(port, active, component);
  return status == kOk ? kOk : ReportFailedSwitch(port, before, component, status);
}

}  // namespace kavu
