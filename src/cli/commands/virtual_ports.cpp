// Virtual ports, and the QoS of virtual ports and virtual fabrics.
#include "cli/family.h"
#include "cli/qos_options.h"
#include "inventory/capabilities.h"
#include "vport/npiv/creation.h"
#include "vport/npiv/deletion.h"
#include "vport/npiv/listing.h"
#include "vport/npiv/request.h"
#include "vport/qos/requests.h"
#include "vport/vport_status.h"

namespace kavu {
namespace {

constexpr int kMostQoSGroups = 63;

constexpr SubWord kVportOperations[] = {
    {"list", Operation::kVportList, 4},     {"create", Operation::kVportCreate},
    {"delete", Operation::kVportDelete, 4}, {"bind", Operation::kVportBind, 5},
    {"unbind", Operation::kVportUnbind, 5},
};

int TakeVportName(VportCommand operation, const std::string& word) {
  const int code = ParseVportParameters(operation, word);
  return code == kInvalidVportName ? Refuse(code, kInvalidVportText) : code;
}

// For a result that is about the name in `word`.
int RefuseBadDigits(int code, const std::string& word) {
  if (code == kVportNameReserved) {
    return Refuse(code, "Current hexadecimal value is reserved for the physical HBA (%s)!",
                  word.c_str());
  }
  if (code != kInvalidVportName) return code;
  return Refuse(code, "Unable to generate WWPN for virtual port. Invalid hex digit (%s)!",
                word.c_str());
}

// A count out of range does not refuse the line: the run then creates nothing, and fails.
int TakeNewNames(const Words& words) {
  if (words.count() == 4) {
    return RefuseBadDigits(ParseVportParameters(VportCommand::kCreate, words[3]), words[3]);
  }
  if (!words.Is(3, "auto")) return 0;
  return ParseVportParametersEx(VportCommand::kCreate, words[3], words[4]);
}

int TakeBinding(VportCommand operation, const Words& words) {
  const int code = ParseVportParametersEx(operation, words[3], words[4]);
  if (code == kVportRequestFailed) return Refuse(code, kInvalidFabricText);
  return RefuseBadDigits(code, words[3]);
}

ParseResult ParseVirtualPorts(const Words& words) {
  if (words.count() == 3) return Refuse(kUnsupportedOption, kMissingInputText);
  if (words.count() > 5) return Refuse(kRefuseOption);
  if (int code = 0; !SelectOperation(kVportOperations, words, 2, code)) {
    return Refuse(words.count() == 4 ? kRefuseMissingInput : kRefuseOperand);
  }
  switch (command.g_CmdOperation) {
    case Operation::kVportList:
      return TakeVportName(VportCommand::kList, words[3]);
    case Operation::kVportDelete:
      return TakeVportName(VportCommand::kDelete, words[3]);
    case Operation::kVportBind:
      return TakeBinding(VportCommand::kBind, words);
    case Operation::kVportUnbind:
      return TakeBinding(VportCommand::kUnbind, words);
    default:
      return TakeNewNames(words);
  }
}

int ParseQoSInfo(const Words& words) {
  if (words.count() != 5 && words.count() != 6) return Refuse(kRefuseOperand);
  if (words.Is(3, "--vf")) {
    if (words.count() != 5) return Refuse(kRefuseOperand);
    command.bListQoSVirtualFabric = true;
    const int code = ParseVSANParameters(VportCommand::kListQoS, words[4]);
    return code == 0 ? 0 : Refuse(code, kInvalidFabricText);
  }
  if (!words.Is(3, "--vp")) return Refuse(Naming(3, kUnsupportedOperand));
  command.bListQoSVirtualPort = true;
  if (const int code = TakeVportName(VportCommand::kListQoS, words[4])) return code;
  if (words.count() == 5) return 0;
  if (!words.Is(5, "--spd --per")) return Refuse(Naming(5, kUnsupportedOperand));
  command.g_QoSViewType = words.Is(5, "--spd") ? QosView::kSpeed : QosView::kPercent;
  return 0;
}

int ParseVportQoS(const Words& words) {
  if (words.count() <= 5) return Refuse(kRefuseMissingInput);
  command.bUpdateQoSVirtualPort = true;
  int groups = 0;
  for (size_t index = 2; index < words.count(); ++index) {
    if (!words.Is(index, "--vp")) continue;
    if (++groups > kMostQoSGroups) break;
    if (const int code = ParsevPortQoSParameters(words, index)) {
      FreeParsingvPortList();
      return code;
    }
  }
  return 0;
}

int ParseFabricQoS(const Words& words) {
  if (!HasWholeGroups(words, 2, kFabricQoSWords)) return Refuse(kRefuseMissingInput);
  command.bUpdateQoSVirtualFabric = true;
  return ForEachGroup(words, 2, kFabricQoSWords,
                      [&](size_t index) { return ParseVSANQoSParameters(words, index); });
}

ParseResult ParseQoS(const Words& words) {
  if (words.Is(2, "info")) return ParseQoSInfo(words);
  if (words.Is(2, "--vp")) return ParseVportQoS(words);
  if (words.Is(2, "--vf")) return ParseFabricQoS(words);
  return Refuse(Naming(2, kUnsupportedOperand));
}

constexpr CommandWord kWords[] = {
    {.forms = "-vp /vp",
     .flag = &CommandState::bVirtualPortOption,
     .min_count = 3,
     .bad_count = kRefuseOperand,
     .adapter = AdapterForm::kOne,
     .bad_adapter = kRefuseOperand,
     .tail = ParseVirtualPorts},
    // It has no branch: its requests wait for the host to have them applied.
    {.forms = "-qos /qos",
     .flag = &CommandState::bQoS,
     .key = "node.hba.virtual.qos.enable",
     .gate = Gate::kEndPassButSetFlag,
     .min_count = 3,
     .adapter = AdapterForm::kOne,
     .tail = ParseQoS},
};

int NeedsVportDriver(const DeviceRecord&) {
  return IsLinuxVPortSupportsDriver() ? 0 : RefuseDriver();
}

constexpr Action kActions[] = {
    {.operation = Operation::kVportList, .port = CmdLineListVirtualPortsHBA},
    {.operation = Operation::kVportCreate,
     .guard = NeedsVportDriver,
     .port = CmdLineCreateVirtualPortsHBA},
    {.operation = Operation::kVportDelete,
     .guard = NeedsVportDriver,
     .port = CmdLineDeleteVirtualPortHBA},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bVirtualPortOption,
     .needs = NeedsNoIoctlDriver,
     .guards = {NeedsPhysicalPort},
     .actions = kActions,
     .otherwise = EndUnhandled},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
