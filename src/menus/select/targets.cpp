#include "menus/select/targets.h"

#include <algorithm>

#include "adapter/congestion.h"
#include "adapter/fabric/names.h"
#include "adapter/feature_support.h"
#include "command/state.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/device_list.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/target_text.h"
#include "report/congestion_text.h"
#include "report/lines.h"
#include "report/target_text.h"
#include "report/value_text.h"

namespace kavu {
namespace {

constexpr char kSelectTarget[] = "Select a Target:";

// What the description of a target needs to know of its port.
struct PortFacts {
  bool congestion;  // the driver manages it
  bool registered;  // with the fabric, for its notifications
  bool lanes;
  uint8_t lane_mode;
  bool throttling_chip;
  bool throttling_driver;
  SessionSource sessions;
};

PortFacts ReadPortFacts(DeviceRecord& port) {
  const PortFacts facts{
      .congestion =
          CoreIsDriverWithSanCongMgmtV2Support(port) || CoreIsDriverWithSanCongMgmtSupport(port),
      .registered = CoreGetSanCongMgmtFabricConnectionMode(port).value_or(0) != 0,
      .lanes = CoreIsDriverWithVirtualLaneSupport(port) &&
               CheckFeatureSupport(port, Feature::kVirtualLanes),
      .lane_mode = port.DevicePortProperty.virtual_lane_mode,
      .throttling_chip = CheckFeatureSupport(port, Feature::kIoThrottling),
      .throttling_driver = CoreIsDriverWithIOThrottlingSupport(port),
      .sessions = FetchSessions(port),
  };
  Trace("MENU_Display_Select_Targets_For_HBA: congestion=%d registered=%d lanes=%d mode=%d",
        facts.congestion, facts.registered, facts.lanes, facts.lane_mode);
  return facts;
}

const char* StateText(const TargetRecord& target, const PortFacts& port) {
  if (!target.online()) {
    if (target.TargetMultipathControl == kMultipathUnconfigured) {
      return port.congestion ? " (Unconfigured,Unknown)" : " (Unconfigured)";
    }
    return port.congestion ? " (Unconfigured, Unknown)" : " (Offline)";
  }
  if (!port.congestion) return " (Online)";
  static constexpr CodeText kStates[] = {{0, " (Online,Healthy)"}, {1, " (Online, Congested)"}};
  static constexpr char kUnknown[] = " (Online,Unknown)";
  if (!port.registered) return kUnknown;
  return TextOf(kStates, target.DiscTargetProperty.congestion_state, kUnknown);
}

const char* ThrottlingText(const TargetRecord& target, const PortFacts& port) {
  if (!port.throttling_chip) return kNotAvailable;
  return IoThrottlingText(port.throttling_driver ? target.DiscTargetProperty.io_throttling
                                                 : kIoThrottlingNone);
}

const char* LaneText(const TargetRecord& target, const PortFacts& port) {
  static constexpr CodeText kLanes[] = {
      {0, "Non-Operational"}, {1, "Slow"}, {2, "Normal"}, {3, "Fast"}};
  if (!port.lanes) return kNotAvailable;
  const bool known = target.online() && port.lane_mode != kLanesDisabled;
  const uint8_t lane = known ? target.DiscTargetProperty.virtual_lane_state : 0;
  if (lane != 0 && port.lane_mode == kLanesNotOperational) return "Unknown";
  return TextOf(kLanes, lane, "Unknown");
}

std::string RevisionAndSerialLines(const DeviceRecord& port, const TargetRecord& target) {
  const std::string serial =
      target.has_nvme_info()
          ? target.shown_serial_number()
          : ListedTargetFact(port, target, TargetFact::kSerialNumber, target.serial_number());
  return DetailLine("Product Rev", ListedRevision(port, target)) +
         DetailLine("Serial Number", serial);
}

std::string FullDescription(const DeviceRecord& record, const TargetRecord& target,
                            const PortFacts& port) {
  const SessionText session = DescribeSession(target, port.sessions, "Initiator-Target");
  return std::string(TargetTypeWord(target)) + StateText(target, port) +
         ProductLines(record, target) + RevisionAndSerialLines(record, target) +
         DetailLine("Node Name", ColonHex(target.wwnn())) + AddressLines(target) +
         DetailLine("Remote Type", session.role) + DetailLine("Session State", session.state) +
         DetailLine("Secure Mode", EnabledText(session.secure)) +
         DetailLine("I/O Throttling", ThrottlingText(target, port)) +
         DetailLine("Virtual Lane", LaneText(target, port)) + '\n';
}

std::string LinkSpeedLine(uint32_t speed) {
  constexpr uint32_t kKnown[] = {0x1, 0x2, 0x3, 0x4, 0x8, 0x10, 0x16, 0x32, 0x64};
  const bool known = std::ranges::count(kKnown, speed) != 0;
  return "\n\t   Tessmoor Factor: " + (known ? Format("%x Gbps", speed) : kNotAvailable) + '\n';
}

const char* LunKind(const TargetRecord& target) {
  static constexpr CodeText kKinds[] = {{kScsiDisk, "Disk"},
                                        {kScsiArrayController, "Disk"},
                                        {kScsiTape, "Tape"},
                                        {kScsiChanger, "Changer"},
                                        {kScsiEnclosure, "SAF-TE"}};
  return TextOf(kKinds, target.TargetType, "Device");
}

void AddLunsOf(DeviceRecord& port, std::vector<PickEntry>& entries) {
  const std::string model = DisplayModel(port);
  int number = 0;
  for (TargetRecord& target : port.targets()) {
    for (LunRecord& lun : target.luns) {
      entries.push_back(
          {Format("%s %d on %s (HBA %u)", LunKind(target), number++, model.c_str(), port.instance) +
               ProductLines(port, target) + AddressLines(target) +
               DetailLine("LUN ID", std::to_string(lun.LunID)) + '\n',
           {.target = &target, .lun = &lun, .port = &port}});
    }
  }
}

}  // namespace

Pick MENU_Display_Select_Targets_For_HBA(DeviceRecord* port, const std::string& title) {
  if (!port) return {kNoPortGiven};
  const PortFacts facts = ReadPortFacts(*port);
  return PickTarget(
      *port,
      {.title = title,
       .extras = {{"All Target(s)\n", kAllTargetsChosen}},
       .on_back = VUMO_RETURN_TO_SECOND_LEVEL_MENU},
      [&](const TargetRecord& target) { return FullDescription(*port, target, facts); });
}

Pick MENU_Display_Luns_Via_Targets_in_HBA(DeviceRecord& port, TargetRecord* target) {
  if (!target) {
    const Pick first = MENU_Display_Select_Targets_For_HBA(&port, "Storage Device List");
    if (first.result == VUMO_RETURN_TO_SECOND_LEVEL_MENU) return {VUMO_RETURN_TO_PREV_MENU};
    if (!first.target) return first;
    target = first.target;
  }
  const PickList list{.title = "Storage LUN List",
                      .context = WithTarget(&port, target),
                      .extras = {{"All LUN(s)", kAllLunsChosen}},
                      .on_back = VUMO_RETURN_TO_SECOND_LEVEL_MENU};
  const Pick pick = PickLun(port, *target, list, [&](const LunRecord& lun) {
    return Format("LUN %3d", lun.LunID) + ProductLines(lun.Inquiry) + AddressLines(*target);
  });
  const bool about_target = pick.result == kAllLunsChosen || pick.result == kNoLuns;
  return about_target ? Pick{pick.result, target} : pick;
}

Pick MENU_Display_Select_Luns_From_ALL_HBAS() {
  if (GetMyDeviceList().empty()) return {kNoPorts};
  std::vector<PickEntry> entries;
  std::vector<const DeviceRecord*> listed;
  // Not a walk: the menu lists the LUNs of every port to pick one from.
  for (DeviceRecord& port : GetMyDeviceList()) {
    if (isFCOeHBA(port)) continue;
    AddLunsOf(port, entries);
    listed.push_back(&port);
  }
  // LUNs that could not be read are not known to be none.
  const std::string note = UnreadNote(listed);
  if (entries.empty() && !note.empty()) {
    SayAndPause("%s", note.c_str());
    return {VUMO_RETURN_TO_CURR_MENU};
  }
  if (entries.empty()) return {kNoLuns};
  return PickAmong({.title = "LUN List Menu",
                    .context = [note] { return note.empty() ? note : note + '\n'; },
                    .extras = {BackItem(VUMO_RETURN_TO_SECOND_LEVEL_MENU)},
                    .on_back = VUMO_RETURN_TO_MAIN_MENU},
                   entries);
}

Pick MENU_Display_Select_Targets_to_Diagnostics_For_HBA(
    DeviceRecord& port, const std::function<bool(const TargetRecord&)>& is_excluded) {
  return PickTarget(port, {.title = kSelectTarget}, [&](const TargetRecord& target) {
    if (!command.bReadWriteBufferTest) return TargetSummary(port, target);
    const bool excluded = is_excluded && is_excluded(target);
    return TargetSummary(port, target) + DetailLine("Diagnostics Option", EnabledText(!excluded)) +
           '\n';
  });
}

Pick MENU_Display_Select_Targets_to_Set_Link_Speed(
    DeviceRecord& port, const std::function<uint32_t(const TargetRecord&)>& speed_of) {
  const PickList list{.title = "Target Link Speed (ptLVQ)",
                      .extras = {{"Apply Changes to selected Target(s)\n", kApplyToTargets}}};
  // A target that is not online stays in its place, and says so.
  return PickTarget(port, list, [&](const TargetRecord& target) {
    const std::string state = target.online() ? "" : Format(" (%s)", TargetStateText(target));
    return TargetTypeWord(target) + state + ProductLines(port, target) +
           RevisionAndSerialLines(port, target) + AddressLines(target) +
           LinkSpeedLine(speed_of(target));
  });
}

DestinationPick MENU_Display_Select_Destination_WWN_For_HBA(DeviceRecord& port) {
  const auto item = [](const char* kind, const Wwn& name) {
    return Format("%s\n\t   WWN: %s", kind, ColonHex(name).c_str());
  };
  Wwn switch_name{};
  CoreGetAttachedSwitchFabricWWN(port, switch_name);
  std::vector<Wwn> names = {switch_name};
  Menu menu{.title = kSelectTarget,
            .context = WithHBA(&port),
            .items = {{item("Switch", switch_name)}},
            .policy = {.refusal = Refusal::kOwnLine}};
  const auto describe = [&](const TargetRecord& target) {
    return item(TargetTypeWord(target), target.wwpn());
  };
  for (const PickEntry& entry : TargetEntries(port, describe)) {
    menu.items.push_back({entry.text});
    names.push_back(entry.pick.target->wwpn());
  }
  const MenuChoice choice = Choose(menu);
  if (!choice.index) return {choice.code};
  return {static_cast<int>(*choice.index + 1), names[*choice.index]};
}

NamePick MENU_Display_Select_Persistent_LUN_Name_For_HBA(DeviceRecord& port,
                                                         const std::vector<std::string>& names,
                                                         const std::string& title) {
  if (names.empty()) {
    DRELMenuLogMessage(
        kLogError,
        "MENU_Display_Select_Persistent_LUN_Name_For_HBA: No persistent LUN name detected.\n");
    return {kNoPersistentNames};
  }
  Menu menu{.title = title,
            .context = WithHBA(&port),
            .policy = {.on_back = VUMO_RETURN_TO_SECOND_LEVEL_MENU, .refusal = Refusal::kOwnLine}};
  for (const std::string& name : names) {
    menu.items.push_back({ShownText(name), VUMO_RETURN_TO_PREV_MENU});
  }
  const MenuChoice choice = Choose(menu);
  return {choice.code, choice.index ? names[*choice.index] : ""};
}

}  // namespace kavu
