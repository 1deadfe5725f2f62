#include "menus/vport/link_speed_menus.h"

#include "adapter/feature_support.h"
#include "command/state.h"
#include "frame/format.h"
#include "frame/scope_guard.h"
#include "inventory/beacon_targets.h"
#include "inventory/board_type.h"
#include "inventory/chip_set.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/select/targets.h"
#include "vport/link_speed.h"

namespace kavu {
namespace {

constexpr char kBasicTitle[] = "ptLVQ Basic Settings";
constexpr char kAdvancedTitle[] = "ptLVQ Advanced Settings";

// The rate that a target is taken to have when its own cannot be read.
constexpr uint32_t kAssumedRate = zdm::kSpeed16G;
constexpr int kNoRate = 0;

constexpr ChipSet k4GbChips = {kChip2422, kChip2432, kChip8432};
constexpr ChipSet k10GbChips = {kChip8001, kChip8021};
constexpr ChipSet kSlowerThan16Gb = k4GbChips | k10GbChips | ChipSet{kChip2532};
constexpr ChipSet kChipsWith1Gb =
    kSlowerThan16Gb | ChipSet{kChip8031, kChip2031, kChipPavon, kChipFenno, kChipZolt};

std::vector<MenuItem> RateItems(const DeviceRecord& port, uint32_t current) {
  const ChipType chip = port.chip_type();
  const bool has_32gb =
      chip == kChipZolt || (chip == kChipFenno && (isFenno32GHBA(port) || isBrantle32GHBA(port)));
  const bool has_64gb = chip == kChipZolt && (current == zdm::kSpeed64G ||
                                              GetSupportedDataRateSetting(port, kDataRate64Gb));
  const auto rate = [](uint32_t code, bool offered) {
    return MenuItem{
        .text = Format("%-2x Gbps", code), .value = static_cast<int>(code), .shown = offered};
  };
  return {rate(zdm::kSpeed1G, kChipsWith1Gb.Has(chip)),
          rate(zdm::kSpeed2G, true),
          rate(zdm::kSpeed4G, true),
          rate(zdm::kSpeed8G, !k4GbChips.Has(chip)),
          rate(zdm::kSpeed10G, k10GbChips.Has(chip)),
          rate(zdm::kSpeed16G, !kSlowerThan16Gb.Has(chip)),
          rate(zdm::kSpeed32G, has_32gb),
          rate(zdm::kSpeed64G, has_64gb)};
}

// The rate that waits to be applied, or else the present one.
uint32_t RateOfTarget(const DeviceRecord& port, const TargetRecord& target, uint32_t fallback) {
  if (const BeaconTargetEntry* pending = FindDeviceInFlashDeviceBeaconList(target.wwpn())) {
    return pending->request_value;
  }
  uint32_t code = 0;
  return GetFCTargetLinkSpeed(port, target, code) == 0 ? code : fallback;
}

uint32_t RateOfPort(const DeviceRecord& port) {
  for (const TargetRecord& target : port.targets()) {
    if (uint32_t code = 0; GetFCTargetLinkSpeed(port, target, code) == 0) return code;
  }
  return kNoRate;
}

// The code of a rate for the target, or for all without one, or else a navigation code. While the
// present rate is not known, every choice gives kNoRate.
int ptLVQSelectMenu(DeviceRecord& port, const TargetRecord* target) {
  const uint32_t current = target ? RateOfTarget(port, *target, kAssumedRate) : RateOfPort(port);
  Menu menu{.title = target ? kAdvancedTitle : kBasicTitle,
            .context = WithHBA(&port),
            .items = RateItems(port, current)};
  for (MenuItem& item : menu.items) {
    item.text = MarkedIf(target && item.value == static_cast<int>(current), item.text);
  }
  const int choice = MENU_Display(menu);
  return choice > 0 && current == kNoRate ? kNoRate : choice;
}

std::string RateText(int code) { return Format("%x", code); }

// Going back from a step of either mode leads to the choice between the two.
int BackToModes(int code) { return LeavesAllMenus(code) ? code : VUMO_RETURN_TO_CURR_MENU; }

int ConfigureAllTargets(DeviceRecord& port) {
  const int rate = ptLVQSelectMenu(port, nullptr);
  if (rate == kNoRate) MenuPrint("Unable to read current ptlvq settings on selected port!");
  if (rate <= 0) return BackToModes(rate);
  const int answer = GetConfirmation(
      "The new settings will apply to all attached devices.\n"
      "    Do you want to proceed with the operation?");
  if (answer != kYes) {
    SayAborted();
    return answer;
  }
  AddTargetToBeaconTargetList(nullptr, Wwn{}, RateText(rate), 1);
  SetFCTargetLinkSpeedAllTargets(&port);
  PressEnter();
  return VUMO_RETURN_TO_CURR_MENU;
}

void KeepRate(const DeviceRecord& port, const Wwn& target, int rate) {
  if (FindTargetInBeaconList(target)) {
    return UpdateEntryInBeaconTargetList(nullptr, target, RateText(rate));
  }
  AddTargetToBeaconTargetList(&port, target, RateText(rate),
                              static_cast<uint32_t>(CountTargetInBeaconList()));
}

int ApplyKeptRates(const DeviceRecord& port) {
  if (CountTargetInBeaconList() == 0) {
    SayNoChanges();
  } else {
    SetFCTargetLinkSpeedSelectedTargets(&port);
  }
  PressEnter();
  return VUMO_RETURN_TO_CURR_MENU;
}

int HBA_Configure_ptLVQ_SelectedTargets(DeviceRecord& port) {
  if (port.chip_type() < kChip2422) {
    SayOptionUnsupported(port, DisplayModel(port));
    return VUMO_RETURN_TO_CURR_MENU;
  }
  const ScopeGuard drop_pending(FreeBeaconTargetList);
  while (true) {
    const Pick pick = MENU_Display_Select_Targets_to_Set_Link_Speed(
        port, [&](const TargetRecord& target) { return RateOfTarget(port, target, kNoRate); });
    if (pick.result == kApplyToTargets) return ApplyKeptRates(port);
    if (!pick.target) return BackToModes(pick.result);
    if (!pick.target->online()) {
      SayAndPause("Selected device is offline or unconfigured!");
      continue;
    }
    const int rate = ptLVQSelectMenu(port, pick.target);
    if (rate < 0) return BackToModes(rate);
    if (rate == kNoRate) {
      SayAndPause("Unable to set link speed to selected target!");
    } else {
      KeepRate(port, pick.target->wwpn(), rate);
    }
  }
}

int HBA_Display_Select_ptLVQOption(DeviceRecord& port) {
  if (RefusesUnreadTargets(port)) return VUMO_RETURN_TO_PREV_MENU;
  if (port.targets().empty()) {
    SayAndPause("No fabric attached devices on selected HBA!\n");
    return VUMO_RETURN_TO_PREV_MENU;
  }
  const Menu menu{
      .title = "Target Link Speed (ptLVQ)",
      .context = WithHBA(&port),
      .items = {{.text = kBasicTitle, .action = [&] { return ConfigureAllTargets(port); }},
                {.text = kAdvancedTitle,
                 .action = [&] { return HBA_Configure_ptLVQ_SelectedTargets(port); }}}};
  return RunMenu(menu, LeavesMenu);
}

}  // namespace

int TargetLinkSpeedMenu(DeviceRecord* port) {
  command.bAllHBA = false;
  if (!port) return 0;
  if (isFCOeHBA(*port)) {
    SayFcoeEngineSelected();
    return VUMO_RETURN_TO_HOST;
  }
  // What an earlier command line has left there is not this user's choice.
  FreeBeaconTargetList();
  return ToHost(HBA_Display_Select_ptLVQOption(*port));
}

}  // namespace kavu
