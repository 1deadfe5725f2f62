// What all multiboot updates share: checking an image against the adapter, planning every write,
// and then making the writes. A Generation says what differs.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "adapter/flash_regions.h"
#include "adapter/subsystem_info.h"
#include "flash/image/card_types.h"
#include "flash/image/component_versions.h"
#include "flash/image/table_checks.h"
#include "flash/multiboot/combine.h"
#include "flash/update_status.h"
#include "flash/versions/comparison.h"
#include "inventory/records.h"
#include "report/outcome.h"
#include "zdm/regions.h"

namespace kavu {

struct UpdateRun;

// A writer may set `option` for the writes that follow.
using RegionWrite = zdm::Status (*)(const DeviceRecord& port, ByteView data, uint32_t region,
                                    uint16_t& option);

template <zdm::Status (&write)(const DeviceRecord&, ByteView, uint32_t, uint16_t)>
zdm::Status KeepingOption(const DeviceRecord& port, ByteView data, uint32_t region,
                          uint16_t& option) {
  return write(port, data, region, option);
}

// What an entry must say of the chip revision for its component to be written.
enum class RevisionRule {
  kNone,
  kChipCheck,   // ValidateImageChipRevision accepts it
  kOwnOrAny,    // that, and it names the adapter's revision or none
  kOrEndsWalk,  // as kChipCheck, but otherwise the update fails
};

// Which of the adapter's own settings are carried from its region into the new one.
enum class CarryOver { kNothing, kBiosDefaults, kBoardConfig };

// How one component of an image gets into its region.
struct RegionRule {
  uint32_t region;
  const char* progress;             // "{}" stands for the component's new version
  const char* verifying = nullptr;  // without this text an online update does not read it back
  int failure = kUpdateFailed;
  int failure_in_lockdown = kWriteLockedDown;
  RevisionRule revision = RevisionRule::kNone;
  bool (*wanted)(const DeviceRecord& port) = nullptr;

  bool table_behind = false;  // a copy of the layout table follows the component
  bool cut_to_fit = false;
  CarryOver carry_over = CarryOver::kNothing;

  // An online update compares the new version of `component` with the adapter's.
  FlashComponent component = FlashComponent::kNone;
  VersionStyle style = VersionStyle::kPadded;
  bool change_needs_reboot = false;
  const char* change_trace = nullptr;
  // The region exists once, outside the image sets, and this names it in "Unable to read <what>
  // <instance> (<model>)!": the update reads it before its first write, so that it can be put back.
  const char* in_place = nullptr;

  RegionWrite write = AppUpdateOptionRomEx3;
  bool (*before)(const UpdateRun& run, ByteView region) = nullptr;  // false fails the update
  void (*written)(const UpdateRun& run) = nullptr;
  void (*verified)(const UpdateRun& run) = nullptr;
  unsigned pause = 5;  // seconds, for the adapter to settle
};

struct Generation {
  // The region codes in the order of writing, and how many of them the first check is given.
  std::vector<uint32_t> (*sequence)(uint16_t chip_revision);
  size_t checked_codes = 0;
  decltype(&ValidateILTImageRegionsToUpdate) check_regions = nullptr;
  decltype(&ValidateILTImageHeader) check_header;
  decltype(&ILT_CardTypeList_GetMyCardTypeFromCardList) find_card_type =
      ILT_KesraCardTypeList_GetMyCardTypeFromCardList;
  // Records the new versions in the run, and counts the good components.
  int (*validate)(UpdateRun& run);
  const Combiner& combiner;
  std::span<const RegionRule> rules;

  // Checks the regions of what is written after the walk: 0 or kComponentTooLarge.
  int (*check_closing_writes)(const UpdateRun& run) = nullptr;

  bool filters_by_revision = true;
  bool measures_first_entries = false;  // of each code, even one that is for another card
  bool ignores_empty_regions = false;

  int no_card_type = kNoMatchingCardType;
  int invalid_components = kComponentsInvalid;
  int not_combined = kCombineFailed;

  // The flash of the generation's largest card: a larger file is refused before it is read.
  size_t largest_flash = 0;
};

inline constexpr size_t kMebibyte = 1024 * 1024;

struct PlannedWrite {
  const RegionRule* rule;
  ILTRegionEntry entry;
  uint32_t target;
  uint32_t region_size;
  int refusal = 0;  // the walk ends here with this status
};

// The regions that an update writes in place, and what became of them.
struct InPlace {
  std::map<uint32_t, Buffer> before;          // what each held before the run, by target
  std::vector<const PlannedWrite*> replaced;  // those that now hold the new bytes
  std::map<uint32_t, Buffer> after;           // the new bytes that each of them holds, by target
  bool put_back = false;                      // one was given its old bytes back
  bool damaged = false;                       // one holds neither its old bytes nor the new
  bool unverified = false;                    // one was written, but could not be read back
  // One kept the new bytes whole, as its put-back was refused, while the update failed.
  bool new_held = false;
  // The walk failed before its last write, or at a write that did not keep the new bytes whole: a
  // region of the plan may hold other bytes than the new.
  bool rest_not_new = false;
};

// The state of one update.
struct UpdateRun {
  const char* name;  // for the traces
  const Generation& generation;
  const DeviceRecord& port;
  const std::string& path;
  SubSystemInfo adapter;
  uint16_t option = 0;  // of the region writes
  bool online = false;

  Buffer file;
  ByteView image;
  FlashLayout layout;
  std::map<uint32_t, Buffer> backups;    // what the adapter runs, by the code of the image
  std::map<uint32_t, uint32_t> targets;  // where a code goes, unless to itself
  InPlace in_place;
  // An update that writes every region in place names them for a read that fails; else only the
  // rules that say so are kept.
  const char* writes_in_place = nullptr;

  uint16_t card_type = kNoCardType;
  Buffer update;
  std::vector<PlannedWrite> plan;
  FlashImageVersionRecord versions{};
  FlashComponentsVersionRecord incoming;
  FlashComponentsVersionRecord current;

  int written = 0;
  int verified = 0;
  bool reboot = false;
  // The records that make the new set active have been written to, in part or whole: from then on
  // a failure says which set is in force.
  bool switching = false;
  std::string in_force;  // added to the final line of a failure
  // What a read before the first write could not read, for the final line.
  std::optional<Outcome> unread;
};

// Reads the file, and with `packaged` finds the image behind a package header.
std::optional<Outcome> LoadImage(UpdateRun& run, bool packaged);

// Keeps region `source` as the backup for the component `code`. A region that the layout lacks has
// none. A failure says "Unable to read <what> <instance> (<model>)!".
std::optional<Outcome> BackUp(UpdateRun& run, uint32_t code, uint32_t source, const char* what);

// Reads every planned region whose rule is `in_place`, so that its write and PutBackInPlace can
// give it back what it held. A failure says "Unable to read <what> <instance> (<model>)!".
std::optional<Outcome> KeepInPlace(UpdateRun& run);
// Once an update has failed before the step that makes its new image take effect: writes back what
// the regions written in place held, by the one put-back rule.
void PutBackInPlace(UpdateRun& run);

// The sentences of an update in place for what PutBackInPlace left; "" says nothing.
struct InPlaceWords {
  const char* as_before;  // nothing was written, or what was holds as before without a word
  const char* put_back;
  const char* unverified;
  const char* damaged;
  const char* new_held;  // a region holds the new bytes, the others their old bytes or the new
  const char* all_new = nullptr;  // every region holds the new bytes; new_held when nothing
};
const char* InPlaceInForce(const UpdateRun& run, const InPlaceWords& words);

// Checks the image, builds the update buffer and lets go of the file: 0 or a status for RefusalOf.
int CheckAndCombine(UpdateRun& run);
// Fills the plan: 0, or kComponentTooLarge when any of it does not fit its region.
int PlanWrites(UpdateRun& run);
Outcome RefusalOf(const UpdateRun& run, int status);

struct WalkEnd {
  int status = 0;
  const RegionRule* rule = nullptr;  // the one that failed
  zdm::Status write_status = 0;      // if it was its write that failed
};
// Makes the planned writes up to the first failure, and shows the progress.
WalkEnd WritePlannedRegions(UpdateRun& run);

// A region's worth of erased flash with `contents` at its start; nothing without memory.
std::optional<Buffer> RegionHolding(ByteView contents, size_t size);

void TraceSequence(const char* caller, const char* label, std::span<const uint32_t> codes);

}  // namespace kavu
