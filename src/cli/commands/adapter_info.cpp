// Reports on an adapter port.
#include "cli/family.h"
#include "info/flash_versions.h"
#include "info/general_info.h"
#include "info/hardware.h"
#include "info/transceiver_check.h"
#include "info/vpd_report.h"
#include "tables/core_speed.h"

namespace kavu {
namespace {

// Parses "-i" and ties each kind of adapter report to the functions that print it.
// ParseGeneralInfo leaves the kind of report in command.g_CmdOperation and the choice of adapter
// elsewhere in command; the rows of kActions are keyed by that operation. The general report is
// run by ShowGeneralInfo, which picks the lookup by WWPN or by number, while the other reports
// have one handler for a port and one for all ports. Where a report also exists as XML, the
// handler chooses the form at the time it runs.
constexpr SubWord kReports[] = {
    {"vpd /vpd --vpd", Operation::kVpd},
    {"pci /pci --pci", Operation::kPciFunction},
    {"flash /flash --flash", Operation::kFlashVersions},
    {"sfp /sfp --sfp", Operation::kTransceiverCheck},
    {"rclock /rclock --rclock", Operation::kReferenceClock},
};

// The adapter and the kind of report are both optional.
ParseResult ParseGeneralInfo(const Words& words) {
  int code = 0;
  // The general report is the default, set before any word is looked at, so "-i" alone and "-i"
  // with just an adapter both end up here.
  command.g_CmdOperation = Operation::kGeneralInfo;
  // The count is tested first, so word 1 is sought only if there is one. A report name in the
  // place of the adapter means all adapters: "-i vpd" covers them all, while "-i 1 vpd" goes on
  // below.
  if (words.count() == 1 || SelectOperation(kReports, words, 1, code)) {
    command.bAllHBA = true;
    return code;
  }
  // Word 1 is no report name by now, so it has to be an adapter. Trouble with it shows in
  // command.bParseErr, not in a return value.
  ParseHBAId(words[1]);
  if (command.bParseErr) return Refuse(Naming(1));
  if (words.count() > 2 && !SelectOperation(kReports, words, 2, code)) return Refuse(Naming(2));
  return code;
}

constexpr CommandWord kWords[] = {
    {.forms = "-i /i", .flag = &CommandState::bHBAGenInfo, .tail = ParseGeneralInfo},
};

// The handlers look the port up themselves, and have their own words for not finding it.
int ShowGeneralInfo() {
  if (command.bSearchByDevWWPN) return DisplayHBAGeneralInfoByDevWWPN(command.deviceWWPortName);
  if (command.bSearchByDevNumber) return DisplayHBAGeneralInfoByDevNum(command.deviceNumber);
  return EndUnhandled();
}

// Both printers are template arguments, so each instance is a plain function that a constexpr
// table can hold. They are "auto" because their signatures differ: the XML one takes a second
// argument.
template <auto kText, auto kXml>
int OnePortAsTextOrXml(DeviceRecord& port) {
  return output.bXmlOutPut ? kXml(port, xml::kWholeDocument) : kText(port);
}

template <Call kText, Call kXml>
int AllPortsAsTextOrXml() {
  return output.bXmlOutPut ? kXml() : kText();
}

constexpr Action kActions[] = {
    {.operation = Operation::kGeneralInfo, .all = DisplayAllHBAGeneralInfo, .run = ShowGeneralInfo},
    {.operation = Operation::kVpd,
     .port = OnePortAsTextOrXml<GetHBAVPDData, XML_EmitHbaVPDInfo>,
     .all = AllPortsAsTextOrXml<GetAllHBAsVPDData, XML_EmitAllHBAsVPDData>},
    {.operation = Operation::kPciFunction,
     .port = OnePortAsTextOrXml<DisplayAdapterPCIFunctionNumber, XML_EmitHbaPCIFunction>,
     .all = AllPortsAsTextOrXml<DisplayAllAdaptersPCIFunction, XML_EmitAllAdaptersPCIFunction>},
    {.operation = Operation::kFlashVersions,
     .port = OnePortAsTextOrXml<DisplayAdapterFlashComponentsVersion,
                                XML_EmitHbaFlashComponentsVersion>,
     .all = AllPortsAsTextOrXml<DisplayAllAdaptersFlashComponentsVersion,
                                XML_EmitAllHbasFlashComponentsVersion>},
    {.operation = Operation::kTransceiverCheck,
     .port = [](DeviceRecord& port) { return CheckAdapterSFPModule(port); },
     .all = CheckAllAdaptersSFPModule},
    {.operation = Operation::kReferenceClock,
     .port = GetAdapterCoreSpeedInfo,
     .all = DisplayAllAdaptersCoreSpeedInfo},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bHBAGenInfo,
     .actions = kActions,
     .otherwise = RefuseForSelectedAdapter,
     .otherwise_needs_port = false},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
