// The beacon of an adapter port.
#include "info/adapter_beacon.h"

#include "cli/family.h"

namespace kavu {
namespace {

ParseResult ParseBeacon(const Words& words) {
  // The count includes the command word and the adapter: "-a 0" has two words, "-a 0 view" three.
  if (words.count() > 3) return Refuse(kRefuseOption);
  if (words.count() == 3 && !words.Is(2, "info view")) return Refuse(Naming(2));
  (words.count() == 2 ? command.bSetAdapterLEDState : command.bGetAdapterLEDState) = true;
  return 0;
}

constexpr CommandWord kWords[] = {
    {.forms = "-a /a",
     .flag = &CommandState::bAdapterLED,
     .min_count = 2,
     .bad_count = kRefuseOption,
     .adapter = AdapterForm::kOne,
     .tail = ParseBeacon},
};

constexpr Action kActions[] = {
    {.when = &CommandState::bGetAdapterLEDState, .port = DisplayBeaconStatusOfSingleHBA},
    {.when = &CommandState::bSetAdapterLEDState, .port = SetAdapterBeacon},
};

// The guard holds for both actions, so a virtual port can neither show nor set its beacon.
constexpr Branch kBranches[] = {
    {.flag = &CommandState::bAdapterLED,
     .guards = {NeedsPhysicalPort},
     .actions = kActions,
     .otherwise = EndUnhandled},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
