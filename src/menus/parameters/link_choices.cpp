#include "menus/parameters/link_choices.h"

#include <algorithm>

#include "adapter/feature_support.h"
#include "command/parameter_table.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/chip_set.h"
#include "nvram/parameters.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

// In Gb/s, slowest first.
using Rates = std::vector<int>;

DataRateSetting SettingOf(int rate) {
  constexpr std::pair<int, DataRateSetting> kSettings[] = {
      {1, kDataRate1Gb},   {2, kDataRate2Gb},   {4, kDataRate4Gb},   {8, kDataRate8Gb},
      {10, kDataRate16Gb}, {16, kDataRate16Gb}, {32, kDataRate32Gb}, {64, kDataRate64Gb}};
  return std::ranges::find(kSettings, rate, &std::pair<int, DataRateSetting>::first)->second;
}

Rates ConfirmedByDriver(const DeviceRecord& port, Rates rates) {
  std::erase_if(rates,
                [&](int rate) { return !GetSupportedDataRateSetting(port, SettingOf(rate)); });
  return rates;
}

Rates WithMezzanineLimits(const DeviceRecord& port, Rates rates) {
  if (isMezz32GHBA(port) || isMezz16GHBA(port)) std::erase(rates, 8);
  if (isMezz16GHBA(port)) std::erase(rates, 4);
  return rates;
}

Rates KesraRates(const DeviceRecord& port) {
  if (isPlimsoHBA(port)) return {16};
  return is16GN4FCOnlyHBA(port) ? Rates{8, 16} : Rates{4, 8, 16};
}

Rates FennoRates(const DeviceRecord& port) {
  if (isDriverWithSupportedSpeed(port)) return ConfirmedByDriver(port, {4, 8, 16, 32});
  const bool is_32gb = isFenno32GHBA(port) || isBrantle32GHBA(port);
  return WithMezzanineLimits(port, is_32gb ? Rates{8, 16, 32} : Rates{4, 8, 16});
}

Rates ZoltBoardRates(const DeviceRecord& port) {
  using namespace zdm::pci;
  constexpr uint16_t k32GbChips[] = {kKtr2181, kKtr2189, kKtr2381, kKtr2389, kKtr2889, kKtr2989};
  if (!isZoltHBA(port)) return {4, 8, 16, 32, 64};
  if (isVTK32GbHBA(port) || std::ranges::count(k32GbChips, port.device_id())) return {8, 16, 32};
  return port.device_id() == kKtr2089 ? Rates{8, 16, 32, 64} : Rates{16, 32, 64};
}

Rates ZoltRates(const DeviceRecord& port) {
  if (isDriverWithSupportedSpeed(port)) return ConfirmedByDriver(port, {4, 8, 16, 32, 64});
  return WithMezzanineLimits(port, ZoltBoardRates(port));
}

Rates RatesOf(const DeviceRecord& port) {
  const ChipType chip = port.chip_type();
  if (ChipSet::Range(kChip2200, kChip6322).Has(chip)) return {1, 2};
  switch (chip) {
    case kChip2100:
      return {1};
    case kChip5422:
    case kChip5432:
      return {2};
    case kChip2422:
    case kChip2432:
      return isMXQ4GAdapter(port) ? Rates{1, 2} : Rates{1, 2, 4};
    case kChip2532:
      return {2, 4, 8};
    case kChip8000:
    case kChip8001:
    case kChip8021:
      return {10};
    case kChip8032:
    case kChip8033:
      return {8, 16, 32};
    case kChip2031:
      return KesraRates(port);
    case kChipFenno:
      return FennoRates(port);
    case kChipPavon:
      return ConfirmedByDriver(port, {8, 16, 32, 64});
    case kChipZolt:
      return ZoltRates(port);
    default:
      return {};
  }
}

// The way back fills the places of a chip's menu that a board has no rate for.
int BackItemCount(const DeviceRecord& port) {
  if (port.chip_type() == kChip2100) return 0;
  return ChipSet{kChip2422, kChip2432}.Has(port.chip_type()) && isMXQ4GAdapter(port) ? 2 : 1;
}

std::vector<MenuItem> ConnectionItems(std::initializer_list<ConnectionOptionSetting> offered) {
  constexpr const char* kTexts[] = {"0-Loop Only", "1-Point to Point Only",
                                    "2-Loop Preferred, Otherwise Point-to-Point",
                                    "3-Point-to-Point, Otherwise Loop (MXA22xx HBA only)"};
  std::vector<MenuItem> items;
  for (const int option : offered) items.push_back({kTexts[option], option});
  return items;
}

}  // namespace

LinkChoices DataRateChoices(const DeviceRecord& port, int stored) {
  constexpr ChipSet kFixedAt2Gb = {kChip5422, kChip5432, kChip8432};
  constexpr ChipSet kFixedAt10Gb = {kChip8000, kChip8001};
  constexpr ChipSet kWithoutAuto = {kChip8032, kChip8033};
  const ChipType chip = port.chip_type();

  LinkChoices choices{.current = stored,
                      .read_only = (kFixedAt2Gb | kFixedAt10Gb | ChipSet{kChip8021}).Has(chip)};
  if (stored == kNotGiven && kFixedAt2Gb.Has(chip)) choices.current = SettingOf(2);
  if (stored == kNotGiven && kFixedAt10Gb.Has(chip)) choices.current = SettingOf(10);

  const Rates rates = RatesOf(port);
  if (rates.size() > 1 && !kWithoutAuto.Has(chip)) choices.items.push_back({"Auto", kDataRateAuto});
  for (const int rate : rates)
    choices.items.push_back({Format("%-2d Gbps", rate), SettingOf(rate)});
  const MenuItem back{.text = kReturnToPreviousMenu,
                      .action = [] { return VUMO_RETURN_TO_CURR_MENU; }};
  choices.items.insert(choices.items.end(), BackItemCount(port), back);
  return choices;
}

LinkChoices ConnectionChoices(const DeviceRecord& port, int stored) {
  const ChipType chip = port.chip_type();
  if (chip == kChip2200) {
    if (isCobrantAdapter(port))
      return {ConnectionItems({kLoopOnly, kLoopPreferred}), kLoopOnly, true};
    return {ConnectionItems({kLoopOnly, kPointToPointOnly, kLoopPreferred, kPointToPointPreferred}),
            stored};
  }
  if (kLumaspanChips.Has(chip)) return {ConnectionItems({kLoopPreferred}), stored, true};
  if (ChipSet{kChip8432, kChip8021, kChip8031, kChipPavon}.Has(chip)) {
    return {ConnectionItems({kPointToPointOnly}), kPointToPointOnly, true};
  }
  if (ChipSet{kChip8000, kChip8001}.Has(chip)) {
    return {ConnectionItems({kPointToPointOnly}), stored, true};
  }
  if (ChipSet{kChip8020, kChip8022, kChip8023, kChip8030}.Has(chip)) return {{}, stored};
  if (ChipSet{kChip8032, kChip8033}.Has(chip) ||
      (chip == kChipZolt && GetSupportedDataRateSetting(port, kDataRate64Gb))) {
    return {ConnectionItems({kPointToPointOnly, kLoopPreferred}), stored};
  }
  return {ConnectionItems({kLoopOnly, kPointToPointOnly, kLoopPreferred}), stored};
}

}  // namespace kavu
