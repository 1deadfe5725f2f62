#include "flash/multiboot/engine.h"

#include <algorithm>

#include "adapter/carry_over.h"
#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "flash/image/image_results.h"
#include "flash/image_file.h"
#include "flash/request.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "frame/clock.h"
#include "frame/log.h"
#include "inventory/board_type.h"

namespace kavu {
namespace {

std::vector<ILTRegionEntry> OwnEntries(const UpdateRun& run, ByteView table) {
  if (!run.generation.filters_by_revision) return EntriesForAdapter(table, run.card_type);
  return EntriesForAdapter(table, run.card_type, run.adapter.chip_revision);
}

int CheckTable(UpdateRun& run) {
  const Generation& generation = run.generation;
  const SubSystemInfo& adapter = run.adapter;
  std::vector<uint32_t> sequence = generation.sequence(adapter.chip_revision);
  TraceSequence(run.name, "ILT Region to match", sequence);
  if (generation.check_regions) {
    sequence.resize(generation.checked_codes);
    if (const int status = generation.check_regions(run.image, sequence, adapter.chip_revision)) {
      return status;
    }
  }
  if (const int status =
          generation.check_header(adapter.ssdid, adapter.ssvid, run.image, adapter.chip_revision)) {
    return status;
  }
  run.card_type = generation.find_card_type(run.image, adapter.ssdid, adapter.ssvid);
  return run.card_type == kNoCardType ? generation.no_card_type : kOk;
}

std::optional<uint32_t> RegionSize(const UpdateRun& run, uint32_t code) {
  for (const zdm::RegionEntry& region : run.layout.regions) {
    if (region.code != code) continue;
    if (region.size != 0 || !run.generation.ignores_empty_regions) return region.size;
  }
  return std::nullopt;
}

ByteView TableBehind(const UpdateRun& run, const RegionRule& rule) {
  return run.update.view().Clip(0, rule.table_behind ? ILT_Header_GetTableLength(run.update) : 0);
}

// Nothing when the entry is passed over.
std::optional<PlannedWrite> PlanEntry(const UpdateRun& run, const RegionRule& rule,
                                      const ILTRegionEntry& entry) {
  const uint16_t revision = run.adapter.chip_revision;
  const std::optional<uint32_t> size = RegionSize(run, rule.region);
  if (!size || (rule.wanted && !rule.wanted(run.port)) ||
      (rule.revision == RevisionRule::kOwnOrAny && !HwRevComapre(revision, entry.chip_revision))) {
    Trace("%s: Skipping Region No=0x%x Offset=0x%x", run.name, entry.region, entry.offset);
    return std::nullopt;
  }
  const int refusal =
      rule.revision == RevisionRule::kNone ? kOk : ValidateImageChipRevision(entry, revision);
  if (refusal != kOk) {
    Trace("%s: Chip version not matched (Region No=0x%x Offset=0x%x)", run.name, entry.region,
          entry.offset);
    if (rule.revision != RevisionRule::kOrEndsWalk) return std::nullopt;
  }
  const auto other = run.targets.find(rule.region);
  const uint32_t target = other == run.targets.end() ? rule.region : other->second;
  return PlannedWrite{&rule, entry, target, *size, refusal};
}

bool Fits(const UpdateRun& run, const PlannedWrite& write) {
  const size_t needed = write.entry.size + TableBehind(run, *write.rule).size();
  // A copy that the layout lacks would fail its write only once others have been written.
  const bool target_smaller = RegionSize(run, write.target).value_or(0) < write.region_size;
  return !target_smaller && (write.rule->cut_to_fit || needed <= write.region_size);
}

std::string ProgressText(const UpdateRun& run, const RegionRule& rule) {
  std::string text = rule.progress;
  const size_t place = text.find("{}");
  if (place == std::string::npos) return text;
  const ByteView version = VersionOf(run.incoming, rule.component);
  return text.replace(place, 2, FormatVersion(version, sizeof(Version3), rule.style));
}

// Carries the adapter's settings over and starts the progress line.
bool Introduce(const UpdateRun& run, const RegionRule& rule, ByteWriter region) {
  const auto found = run.backups.find(rule.region);
  const ByteView backup = found == run.backups.end() ? ByteView{} : found->second.view();
  if (rule.carry_over == CarryOver::kBiosDefaults) {
    Trace("%s: Preserving BIOS default area", run.name);
    if (CorePreserveKTRDefaults(run.port, backup, region) != kOk) return false;
  }
  Announce(ProgressText(run, rule));
  return rule.carry_over != CarryOver::kBoardConfig ||
         CorePreserveFCBrdCfgData(run.port, backup, region) == kOk;
}

void NoteChange(UpdateRun& run, const RegionRule& rule) {
  if (!run.online || rule.component == FlashComponent::kNone) return;
  const int order =
      run.port.chip_type() == kChipFenno
          ? CompareFennoFlashComponentsVersion(run.port, run.current, run.versions, rule.component)
          : CompareFlashComponentsVersion(run.port, run.current, run.incoming, rule.component);
  if (order == 0) return;
  if (rule.change_trace) Trace("%s: %s", run.name, rule.change_trace);
  run.reboot |= rule.change_needs_reboot;
}

RegionWriter WriterOf(UpdateRun& run, const PlannedWrite& write) {
  return [&run, &write](ByteView data) {
    return write.rule->write(run.port, data, write.target, run.option);
  };
}

// Writes a region and reads it back. One written in place that does not then hold the new bytes
// gets its old ones back.
CheckedWrite WriteTarget(UpdateRun& run, const PlannedWrite& write, ByteView region) {
  InPlace& in_place = run.in_place;
  const auto before = in_place.before.find(write.target);
  const ByteView old = before == in_place.before.end() ? ByteView{} : before->second.view();
  const CheckedWrite done =
      WriteRegionRestoring(run.port, write.target, region, old, WriterOf(run, write));
  if (old.empty()) return done;
  // A region that kept the new bytes as its put-back was refused is given them back with the rest.
  if (done.stored() || done.new_held) {
    in_place.replaced.push_back(&write);
    in_place.after[write.target] = Buffer::CopyOf(region).value_or(Buffer{});
  }
  in_place.put_back |= done.restored;
  in_place.damaged |= done.put_back && !done.restored && !done.new_held;
  in_place.unverified |= done.status == kWrittenNotVerified;
  return done;
}

// Reads `size` bytes of region `source` into `into`.
std::optional<Outcome> ReadWhole(const UpdateRun& run, uint32_t source, const char* what,
                                 uint32_t size, Buffer& into) {
  auto bytes = Buffer::Allocate(size);
  if (!bytes) return Failure(kNoMemory, kNoReadBufferText);
  if (ZDGetOptionRomEx(run.port.handle, 0, bytes->data(), size, source) != zdm::kOk) {
    return NotRead(kRegionUnreadable, what, run.port);
  }
  into = std::move(*bytes);
  return std::nullopt;
}

WalkEnd WriteRegion(UpdateRun& run, const PlannedWrite& write) {
  const RegionRule& rule = *write.rule;
  if (write.refusal != kOk) return {write.refusal, &rule};
  auto region = RegionHolding(run.update.view().Clip(write.entry.offset, write.entry.size),
                              write.region_size);
  if (!region) return {kNoMemory, &rule};
  region->writer().Put(write.entry.size, TableBehind(run, rule));

  if (rule.before && !rule.before(run, *region)) return {rule.failure, &rule};
  if (!Introduce(run, rule, *region)) {
    Conclude(false);
    return {rule.failure, &rule};
  }
  NoteChange(run, rule);
  // Every region is read back; only an online update with a verifying text shows it.
  const zdm::Status status = WriteTarget(run, write, *region).status;
  const bool shows_check = run.online && rule.verifying;
  if (!Conclude(shows_check ? WasWritten(status) : IsHeld(status))) {
    SayNotVerified(status);
    return {status == zdm::kLockedDown ? rule.failure_in_lockdown : rule.failure, &rule, status};
  }
  run.reboot |= status == zdm::kRebootNeeded;
  if (shows_check) {
    if (rule.written) rule.written(run);
    Announce(rule.verifying);
    if (!Conclude(IsHeld(status))) {
      SayNotVerified(status);
      return {rule.failure, &rule, status};
    }
    ++run.verified;
    if (rule.verified) rule.verified(run);
  } else if (rule.written) {
    rule.written(run);
  }
  ++run.written;
  return {};
}

}  // namespace

std::optional<Outcome> LoadImage(UpdateRun& run, bool packaged) {
  if (auto failure = ReadImageFile(run.path, run.file, run.generation.largest_flash)) {
    return failure;
  }
  const std::optional<ByteView> image = packaged ? ImageInPackage(run.file) : run.file.view();
  if (!image) return FileCorrupted(kImageFileCorrupted, run.path);
  auto update = Buffer::Allocate(image->size());
  if (!update) return Failure(kNoMemory, kNoReadBufferText);
  run.image = *image;
  run.update = std::move(*update);
  return std::nullopt;
}

std::optional<Outcome> BackUp(UpdateRun& run, uint32_t code, uint32_t source, const char* what) {
  const std::optional<uint32_t> size = RegionSize(run, source);
  if (!size) return std::nullopt;
  Buffer backup;
  if (auto failure = ReadWhole(run, source, what, *size, backup)) return failure;
  run.backups[code] = std::move(backup);
  return std::nullopt;
}

std::optional<Outcome> KeepInPlace(UpdateRun& run) {
  for (const PlannedWrite& write : run.plan) {
    const char* const what = write.rule->in_place ? write.rule->in_place : run.writes_in_place;
    if (!what || run.in_place.before.contains(write.target)) continue;
    Buffer before;
    if (auto failure = ReadWhole(run, write.target, what, write.region_size, before)) {
      return failure;
    }
    run.in_place.before[write.target] = std::move(before);
  }
  return std::nullopt;
}

void PutBackInPlace(UpdateRun& run) {
  InPlace& in_place = run.in_place;
  for (auto written = in_place.replaced.rbegin(); written != in_place.replaced.rend(); ++written) {
    const PlannedWrite& write = **written;
    const CheckedWrite done =
        PutRegionBack(run.port, write.target, in_place.before.at(write.target).view(),
                      in_place.after.at(write.target).view(), WriterOf(run, write));
    Trace("%s: Region 0x%x put back (0x%x)", run.name, write.target, done.status);
    in_place.put_back |= done.restored;
    in_place.new_held |= done.new_held;
    in_place.damaged |= !done.restored && !done.new_held;
  }
  in_place.replaced.clear();
  in_place.after.clear();
}

const char* InPlaceInForce(const UpdateRun& run, const InPlaceWords& words) {
  const InPlace& in_place = run.in_place;
  if (in_place.damaged) return words.damaged;
  if (in_place.new_held) {
    const bool all_new = words.all_new && !in_place.put_back && !in_place.rest_not_new;
    return all_new ? words.all_new : words.new_held;
  }
  if (in_place.unverified) return words.unverified;
  return in_place.put_back ? words.put_back : words.as_before;
}

int CheckAndCombine(UpdateRun& run) {
  const Generation& generation = run.generation;
  if (const int status = CheckTable(run)) return status;
  const std::vector<ILTRegionEntry> entries = OwnEntries(run, run.image);
  // A component that the file does not hold whole means the file was cut short or is damaged, not
  // that it is for another adapter.
  const auto beyond_end = [&](const ILTRegionEntry& entry) {
    return uint64_t{entry.offset} + entry.size > run.image.size();
  };
  if (std::ranges::any_of(entries, beyond_end)) return kImageFileCorrupted;
  if (generation.validate(run) != std::ssize(entries)) return generation.invalid_components;
  if (CombineImageComponentsInBuffer(generation.combiner, run.update, run.image, entries,
                                     run.card_type, run.adapter) != kOk) {
    return generation.not_combined;
  }
  // The plan is made from the table in the update buffer, so that has to be the one just checked.
  if (ILT_Header_GetTableLength(run.image) < ILT_CardType_Header_GetCardListHeader(run.image)) {
    return generation.not_combined;
  }
  run.image = {};
  run.file = {};
  return kOk;
}

int PlanWrites(UpdateRun& run) {
  const Generation& generation = run.generation;
  const std::vector<ILTRegionEntry> entries = OwnEntries(run, run.update);
  for (const uint32_t code : generation.sequence(run.adapter.chip_revision)) {
    const std::optional<uint32_t> size = run.layout.SizeOf(code);
    if (generation.measures_first_entries && size) {
      if (const int status = ValidateILTRegionLen(run.update, code, *size)) return status;
    }
    const RegionRule* rule =
        FindFirst(generation.rules, [&](const RegionRule& row) { return row.region == code; });
    if (!rule || run.adapter.requested_region != kAllRegions) continue;

    for (const ILTRegionEntry& entry : entries) {
      const auto write = entry.region == code ? PlanEntry(run, *rule, entry) : std::nullopt;
      if (!write) continue;
      if (!Fits(run, *write)) return kComponentTooLarge;
      run.plan.push_back(*write);
    }
  }
  if (run.plan.empty() || !generation.check_closing_writes) return kOk;
  return generation.check_closing_writes(run);
}

Outcome RefusalOf(const UpdateRun& run, int status) {
  return ImageRefusal(status, run.port, run.path, {run.adapter.ssvid, run.adapter.ssdid});
}

WalkEnd WritePlannedRegions(UpdateRun& run) {
  for (const PlannedWrite& write : run.plan) {
    const WalkEnd end = WriteRegion(run, write);
    OSSSleep(write.rule->pause);
    if (end.status == kOk) continue;
    Trace("%s: Region 0x%x failed to update", run.name, write.target);
    // A failed write is among the replaced only when it kept the new bytes whole.
    run.in_place.rest_not_new =
        &write != &run.plan.back() || std::ranges::count(run.in_place.replaced, &write) == 0;
    return end;
  }
  return {};
}

std::optional<Buffer> RegionHolding(ByteView contents, size_t size) {
  auto region = Buffer::Allocate(size);
  if (!region) return std::nullopt;
  region->writer().Fill(kErased);
  region->writer().Put(0, contents.Clip(0, size));
  return region;
}

void TraceSequence(const char* caller, const char* label, std::span<const uint32_t> codes) {
  for (int slot = 0; const uint32_t code : codes)
    Trace("%s: %s[%d]=0x%x", caller, label, slot++, code);
}

}  // namespace kavu
