#include "menus/select/port_rules.h"

#include <iterator>

#include "flash/update_path.h"
#include "flash/update_status.h"
#include "inventory/board_type.h"
#include "inventory/chip_set.h"
#include "inventory/flash_position.h"
#include "inventory/records.h"

namespace kavu {
namespace {

constexpr ChipSet k16GbAndLater = {kChip2031, kChipFenno, kChipZolt};
constexpr ChipSet kWithoutTemplates = ChipSet{kChip2200} | kLumaspanChips;

// By type option; the first three, and the gap, admit every chip.
constexpr ChipSet kTypeOptions[] = {
    kEveryChip,
    kEveryChip,
    kEveryChip,
    ChipSet::Range(kChip5422, kChip2432),
    {kChip2532},
    ChipSet{kChip2532, kChip8021, kChip8031} | k16GbAndLater,
    {kChip8031, kChip2031},
    {kChip2031, kChipFenno},
    {kChipFenno},
    {kChipZolt},
    ChipSet{kChip2532} | k16GbAndLater,
    k16GbAndLater,
    kEveryChip,
    {kChipFenno, kChipZolt},
};
constexpr uint8_t kNeverVirtual = 1;
constexpr uint8_t kOnlyVirtual = 2;
constexpr uint8_t kEveryPort = 12;

// The chips on which a port, and on which an FCoE engine, can be chosen.
struct ModeRule {
  ChipSet ports;
  ChipSet engines;
};
constexpr ModeRule Any(ChipSet chips) { return {chips, chips}; }
constexpr ModeRule NoEngine(ChipSet chips) { return {chips, {}}; }

constexpr ChipSet kFrom4Gb = ChipSet::From(kChip2422);

constexpr ModeRule kModes[] = {
    /* 0 */ Any(kEveryChip),
    /* 1 */ Any(~ChipSet{kChip2200}),
    /* 2 */ Any(~kLumaspanChips),
    /* 3 */ Any(~ChipSet::Range(kChip2300, kChip2322)),
    /* 4 */ Any(~kWithoutTemplates),
    /* 5 */ Any(~ChipSet::Range(kChip2300, kChip5432)),
    /* 6 */ NoEngine(kFrom4Gb),
    /* 7 */ Any(~ChipSet{kChip2422, kChip2432}),
    /* 8 */ Any(~ChipSet{kChip2532}),
    /* 9 */ Any(~ChipSet{kChip8432}),
    /* 10 */ Any(~kFrom4Gb),
    /* 11 */ NoEngine(kEveryChip),
    /* 12 */ NoEngine(~kWithoutTemplates),
    /* 13 */ {.engines = kEveryChip},
    /* 14 */ Any({kChip2532}),
    /* 15 */ NoEngine(kFrom4Gb),
    /* 16 */ NoEngine(kFrom4Gb & ~ChipSet{kChip8001}),
    /* 17 */ Any({kChip8001}),
    /* 18 */ Any({kChip2532, kChip8001}),
    /* 19 */ Any(kEveryChip),
    /* 20 */ Any({kChip8001}),
    /* 21 */ NoEngine(~(kWithoutTemplates | ChipSet{kChip8001})),
    /* 22 */ {.ports = {kChip8001, kChip8021}, .engines = {kChip8001, kChip8021, kChip8432}},
    /* 23 */ NoEngine(~ChipSet{kChip8021}),
    /* 24 */ Any({kChip8031}),
    /* 25 */ Any({kChip2532, kChip8001, kChip8031, kChip2031}),
    /* 26 */ NoEngine(kFrom4Gb),
};
constexpr uint32_t kOddPortsMode = 20;
constexpr uint32_t kNoR7NOrPavonMode = 26;

// The update statuses of a port that has no say in the flash, whatever its place on the card.
bool IsBarredFromFlash(int position) {
  return position == kIa64Port || position == kUnsupportedPort || position == kFcoeFunctionPort ||
         position == kUpdateUnsupported;
}

bool CarriesFlash(const DeviceRecord& port) {
  const int position = disableOptionROMCmdOnHBA(port);
  if (position == 0 || position == kFirstPort || position == kOddPortPerPort) return true;
  return (isR7NHBA(port) || isKesraHBA(port)) && GetPortIndex(port) % 2 == 0 &&
         !IsBarredFromFlash(position);
}

// A row says which chips a task needs: on a port of the flash list, and on a card.
struct TaskRule {
  FlashTask first;
  FlashTask last;
  ChipSet port;
  ChipSet card;
};
constexpr ChipSet kCardsWithTables = ChipSet{kChip2532, kChip8001, kChip8031} | k16GbAndLater;
constexpr ChipSet kButEarlyCnas = ~ChipSet{kChip8001, kChip8021};
constexpr TaskRule kTasks[] = {
    {FlashTask::kSavePreload,
     FlashTask::kUpdatePreload,
     {kChip2532, kChip8001, kChip8021},
     kCardsWithTables},
    {FlashTask::kSaveSerdes, FlashTask::kUpdateSerdes, {kChip2532}, kCardsWithTables},
    {FlashTask::kUpdateMpi, FlashTask::kSaveMpi, {kChip8001}, {kChip8001}},
    {FlashTask::kNotOnGlennor, FlashTask::kNotOnGlennor, ~ChipSet{kChip8001}, kButEarlyCnas},
    {FlashTask::kNotOnEarlyCnas, FlashTask::kNotOnEarlyCnas, kEveryChip, kButEarlyCnas},
};

bool HardwareSuits(const DeviceRecord& port, FlashTask task, ChipSet TaskRule::*chips) {
  if (task == FlashTask::kSaveEdc || task == FlashTask::kUpdateEdc) {
    return isVitesseEDCUpdateSupported(port);
  }
  for (const TaskRule& rule : kTasks) {
    if (task >= rule.first && task <= rule.last) return (rule.*chips).Has(port.chip_type());
  }
  return true;
}

}  // namespace

bool PassesTypeOption(const DeviceRecord& port, uint8_t option, bool include_virtual_ports) {
  const bool is_virtual = isVirtualPortHBA(port);
  if (option == kEveryPort || option >= std::size(kTypeOptions)) return true;
  if (option == kNeverVirtual) return !is_virtual;
  if (option == kOnlyVirtual) return is_virtual;
  return kTypeOptions[option].Has(port.chip_type()) && (include_virtual_ports || !is_virtual);
}

bool PassesMode(const DeviceRecord& port, uint32_t mode, int port_number) {
  if (mode >= std::size(kModes)) return false;
  if (mode == kOddPortsMode && port_number % 2 == 0) return false;
  if (mode == kNoR7NOrPavonMode && (isR7NHBA(port) || isPavonHBA(port))) return false;
  return (isFCOeHBA(port) ? kModes[mode].engines : kModes[mode].ports).Has(port.chip_type());
}

bool PortSuitsTask(const DeviceRecord& port, FlashTask task, int position) {
  return !isFCOeHBA(port) && position != kSecondPort && position != kEvenPort &&
         !IsBarredFromFlash(position) && HardwareSuits(port, task, &TaskRule::port);
}

bool CardSuitsTask(const DeviceRecord& port, FlashTask task) {
  if (task == FlashTask::kUpdateFlash) return CarriesFlash(port);
  return HardwareSuits(port, task, &TaskRule::card);
}

}  // namespace kavu
