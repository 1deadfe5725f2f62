#include "adapter/active_regions.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "adapter/flash_regions.h"
#include "adapter/region_restore.h"
#include "adapter/retry.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/core_state.h"
#include "inventory/records.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr bool MayBeResetting(zdm::Status status) {
  return status != zdm::kOk && status != zdm::kNotSupported && status != zdm::kDriverNotSupported;
}

constexpr RetryPolicy kActiveRegionsRetries = {
    .tries = 8, .pause_seconds = 8, .retried = MayBeResetting};

constexpr uint8_t kEveryComponent = 0xFF;
constexpr uint16_t kGenerationLimit = 0xFFFF;

constexpr uint8_t SetNumber(bool secondary) {
  return secondary ? zdm::kSecondaryActive : zdm::kPrimaryActive;
}

bool HasChip(const char* caller, const DeviceRecord& port, ChipType oldest) {
  if (CoreGetKTRType(port) >= oldest) return true;
  CoreTrace("%s: Command not supported with HBA %d (%s)", caller, port.instance,
            port.model().c_str());
  return false;
}

// The flag of each component, by its bit in an aux record's bitmap.
constexpr std::pair<AuxComponent, uint8_t ActiveRegionsRecord::*> kComponentFlags[] = {
    {kAuxBoardConfig, &ActiveRegionsRecord::ActiveBoardConfig},
    {kAuxVpdNvram, &ActiveRegionsRecord::ActiveVpdNvram},
    {kAuxNpivConfig01, &ActiveRegionsRecord::ActiveNpivConfig01},
    {kAuxNpivConfig23, &ActiveRegionsRecord::ActiveNpivConfig23},
    {kAuxNvmeParameters, &ActiveRegionsRecord::ActiveNVMeParameters},
};

// Whether the marks of an aux pair choose the copies, rather than the image set.
bool MarksDecide(const StatusPair& aux) {
  return aux.primary.status.active != aux.secondary.status.active;
}

void DecideComponents(const StatusPair& images, const StatusPair& aux,
                      FlashActiveRegionInfo& info) {
  bool secondary = aux.secondary.status.active;
  uint8_t components = (secondary ? aux.secondary : aux.primary).status.components;
  if (!MarksDecide(aux)) {
    // The components then follow a secondary image set only if its generation made it active.
    secondary = images.primary.status.active == images.secondary.status.active &&
                images.SecondaryIsActive();
    components = secondary ? kEveryComponent : 0;
  }
  info.tool_id = (secondary ? aux.secondary : aux.primary).status.tool_id;
  for (const auto& [bit, flag] : kComponentFlags) info.active.*flag = SetNumber(components & bit);
}

// The bitmap that the copies in `active` amount to.
uint8_t ComponentsInEffect(const ActiveRegionsRecord& active) {
  uint8_t components = 0;
  for (const auto& [bit, flag] : kComponentFlags) {
    if (active.*flag == zdm::kSecondaryActive) components |= bit;
  }
  return components;
}

// Whether the device API could tell.
bool AskForActiveRegions(const DeviceRecord& port, ActiveRegionsRecord& active) {
  const zdm::Status status = CallWithRetries(
      kActiveRegionsRetries, [&] { return ZDGetActiveRegions(port.handle, 0, &active); },
      [](zdm::Status failure) {
        CoreTrace("CoreGetActiveRegions: Waiting for KTR reset (0x%x - %s)", failure,
                  ZDGetErrorString(failure));
      });
  if (status == zdm::kDriverNotSupported) {
    CoreTrace("CoreGetActiveRegions: Command not supported by driver (0x%x - %s)", status,
              ZDGetErrorString(status));
  }
  if (status != zdm::kOk) return false;
  if (active.ActiveGlobalRegions == 0)
    CoreTrace("CoreGetActiveRegions: Detected invalid active image status");
  return active.ActiveGlobalRegions != 0;
}

// Unlike the pair readers, the single-record readers take Pavon for Zolt.
bool IsValidImageStatus(const DeviceRecord& port, ByteView record) {
  return CoreIsImageStatusRegionValid(record, CoreGetKTRType(port) == kChipFenno
                                                  ? kFennoImageStatusSignature
                                                  : kZoltImageStatusSignature);
}

uint16_t NextGeneration(const StatusPair& pair) {
  const auto next = static_cast<uint16_t>(
      std::max(pair.primary.status.generation, pair.secondary.status.generation) + 1);
  return next == kGenerationLimit ? 1 : next;
}

// Moves the mark from one record of a pair to the other.
struct Switch {
  const char* name;
  const StatusPairPlace& place;
  bool to_secondary;
  // What a record that does not seal is called in the trace.
  const char* marked_error = "Checksum error!";
  const char* cleared_error = "Checksum error!";
  // Whether two marks still choose, by their generations, as those of the image sets do. Two marks
  // of the aux records choose no copy at all.
  bool two_marks_decide = true;
};

bool IsSealed(const char* caller, const StatusBlock& block, const char* error) {
  const ByteView record = block.bytes.view().Clip(0, sizeof(ImageStatusRecord));
  if (CoreIsImageStatusRegionValid(record, CoreGetImageStatusSignature(record))) return true;
  CoreTrace("%s: %s", caller, error);
  return false;
}

// The bytes of the record that gains the mark, as this run read them.
Buffer AsRead(const Switch& how, const StatusPair& pair) {
  return Buffer::CopyOf((how.to_secondary ? pair.secondary : pair.primary).bytes)
      .value_or(Buffer{});
}

int MoveMark(const Switch& how, const DeviceRecord& port, StatusPair& pair, const Buffer& as_read) {
  StatusBlock& marked = how.to_secondary ? pair.secondary : pair.primary;
  StatusBlock& cleared = how.to_secondary ? pair.primary : pair.secondary;
  // An unsigned record would stay invalid: nothing would switch, and the good one lose its mark.
  if (how.place.signature && CoreGetImageStatusSignature(marked.bytes) != *how.place.signature) {
    CoreTrace("%s: Region 0x%x has no image status signature!", how.name, marked.region);
    return kCoreFailure;
  }
  if (as_read.size() != marked.bytes.size()) return kCoreNoMemory;
  const std::optional<Buffer> cleared_as_read = Buffer::CopyOf(cleared.bytes);
  if (!cleared_as_read) return kCoreNoMemory;
  MarkImageStatusActive(marked.bytes, NextGeneration(pair));
  MarkImageStatusInactive(cleared.bytes);
  if (!IsSealed(how.name, marked, how.marked_error) ||
      !IsSealed(how.name, cleared, how.cleared_error)) {
    return kCoreFailure;
  }

  // In this order an interruption leaves two marks, and for the image sets the new generation
  // wins. Each record is read back: a damaged mark must not pass for a switch. The first record is
  // the switch itself, so one that reads back damaged, or that a failed write tore, gets its old
  // bytes back. Where two marks choose nothing, a switch that is not proven whole is undone: a
  // mark that could not be read back, or an old mark that could not be cleared, puts the marked
  // record back as this run read it, and the old copies stay in force.
  uint16_t option = 0;
  const auto write = [&](const StatusBlock& block, ByteView bytes, ByteView old) {
    return WriteRegionRestoring(port, block.region, bytes, old, [&](ByteView given) {
      return CoreWriteStatus(port, given, block.region, option);
    });
  };
  const CheckedWrite mark = write(marked, marked.bytes, as_read);
  if (how.two_marks_decide) {
    if (!mark.stored()) return CoreWriteResult(mark.status);
    return CoreUpdateAndCheckOptionRom(port, cleared.bytes, cleared.region, option);
  }
  if (!mark.stored() && mark.status != kWrittenNotVerified) return CoreWriteResult(mark.status);
  // The step that failed: the mark's read-back, or the clearing write.
  zdm::Status failed = mark.status;
  if (mark.stored()) {
    const CheckedWrite clear = write(cleared, cleared.bytes, *cleared_as_read);
    // Written but not read back: most likely the switch is whole.
    if (clear.stored() || clear.status == kWrittenNotVerified) {
      return CoreWriteResult(clear.status);
    }
    CoreTrace("%s: Unable to clear the mark of region 0x%x", how.name, cleared.region);
    failed = clear.status;
  }
  CoreTrace("%s: Putting back region 0x%x", how.name, marked.region);
  const zdm::Status undone = write(marked, as_read, {}).status;
  // Undone, the switch failed with the old copies in force, whatever its step answered.
  if (IsHeld(undone)) return failed == kWrittenNotVerified ? kCoreFailure : CoreWriteResult(failed);
  CoreTrace("%s: Region 0x%x could not be put back!", how.name, marked.region);
  return CoreWriteResult(undone == kWrittenNotVerified ? undone : failed);
}

// The lowest bit of the request, if that names a component.
uint8_t RequestedComponent(uint8_t request) {
  const auto lowest = static_cast<uint8_t>(request == 0 ? kAuxBoardConfig : request & -request);
  return lowest <= kAuxNvmeParameters ? lowest : 0;
}

}  // namespace

int CoreGetAdapterFlashActiveRegions(const DeviceRecord& port, FlashActiveRegionInfo& info) {
  constexpr const char* kName = "CoreGetAdapterFlashActiveRegions";
  if (!HasChip(kName, port, kChipFenno)) return kCoreFailure;
  const ChipType chip = CoreGetKTRType(port);

  StatusPair images;
  int status = ReadStatusPair(kName, port, ImageStatusPlace(chip), kCoreFlashUnreadable, images);
  if (status != 0) return status;
  const bool secondary = images.SecondaryIsActive();
  info.active.ActiveGlobalRegions = SetNumber(secondary);
  info.generation = (secondary ? images.secondary : images.primary).status.generation;
  if (chip < kChipZolt) return 0;

  StatusPair aux;
  status = ReadStatusPair(kName, port, AuxImageStatusPlace(), kCoreFlashUnreadable, aux);
  if (status == 0) DecideComponents(images, aux, info);
  return status;
}

int CoreGetActiveRegions(const DeviceRecord& port, ActiveRegionsRecord& active) {
  if (CoreGetKTRType(port) < kChipFenno) {
    CoreTrace("CoreGetActiveRegions: Command not supported with HBA  %d(%s)", port.instance,
              port.model().c_str());
    return kCoreFailure;
  }
  if (ActiveRegionsRecord answer{}; AskForActiveRegions(port, answer)) {
    active = answer;
    return 0;
  }
  FlashActiveRegionInfo info;
  const int status = CoreGetAdapterFlashActiveRegions(port, info);
  if (status == 0) active = info.active;
  return status;
}

int GetAdapterFlashActiveRegionInfo(const DeviceRecord& port, uint32_t region, bool& active,
                                    uint16_t& generation) {
  using namespace zdm::region;
  if (region != kImageStatus && region != kImageStatusSecondary && region != kAuxImageStatus &&
      region != kAuxImageStatusSecondary) {
    return kRegionUnreadable;
  }
  Buffer record;
  if (MeasureAndReadRegion(port, region, record) != 0) return kCoreFailure;
  if (!IsValidImageStatus(port, record)) return kImageStatusInvalid;
  if (CoreGetImageStatusMask(record)) {
    active = true;
    generation = CoreGetImageStatusGenerationNumber(record);
  }
  return 0;
}

int GetAdapterImageStatusMask(const DeviceRecord& port, int set, bool& active) {
  if (CoreGetKTRType(port) < kChipFenno) return kAdapterUnsupported;
  const uint32_t region =
      set == zdm::kSecondaryActive ? zdm::region::kImageStatusSecondary : zdm::region::kImageStatus;
  uint32_t size = 0;
  if (const int status = GetOptionROMRegionSize(port, region, size)) return status;
  Buffer record;
  if (const int status = getHBAOptionROMInfos(port, region, record)) {
    return status == kNoMemory ? kNoMemory : kRegionUnreadable;
  }
  if (!IsValidImageStatus(port, record)) return kImageStatusBadHeader;
  active = CoreGetImageStatusMask(record);
  return 0;
}

int CoreUpdateImageStatus(const DeviceRecord& port, ActiveRegionsRecord& active, Fetch fetch) {
  constexpr const char* kName = "CoreUpdateImageStatus";
  if (!HasChip(kName, port, kChipFenno)) return kCoreUnsupportedChip;
  if (fetch == Fetch::kYes) {
    if (const int status = CoreGetActiveRegions(port, active)) return status;
  }
  const bool to_secondary = active.ActiveGlobalRegions == zdm::kPrimaryActive;
  CoreTrace("CoreUpdateImageStatus: Updating Region Set %d...", SetNumber(to_secondary));

  const StatusPairPlace place = ImageStatusPlace(CoreGetKTRType(port));
  StatusPair pair;
  if (const int status = ReadStatusPair(kName, port, place, kCoreFailure, pair)) return status;
  const Switch how = {.name = kName, .place = place, .to_secondary = to_secondary};
  return MoveMark(how, port, pair, AsRead(how, pair));
}

int CoreUpdateAuxImageStatus(const DeviceRecord& port, ActiveRegionsRecord& active, Fetch fetch,
                             uint8_t request) {
  constexpr const char* kName = "CoreUpdateAuxImageStatus";
  constexpr const char* kPrimaryError = "Primary aux image status checksum error!";
  constexpr const char* kSecondaryError = "Secondary aux image status checksum error!";
  if (!HasChip(kName, port, kChipZolt)) return kCoreUnsupportedChip;
  if (fetch == Fetch::kYes) {
    if (const int status = CoreGetActiveRegions(port, active)) return status;
  }
  CoreTrace("%s: Active regions %d %d %d %d %d %d, request 0x%x", kName, active.ActiveGlobalRegions,
            active.ActiveBoardConfig, active.ActiveVpdNvram, active.ActiveNpivConfig01,
            active.ActiveNpivConfig23, active.ActiveNVMeParameters, request);

  const StatusPairPlace place = AuxImageStatusPlace();
  StatusPair pair;
  if (const int status = ReadStatusPair(kName, port, place, kCoreFailure, pair)) return status;
  const bool to_secondary = !pair.SecondaryIsActive();
  const Switch how = {.name = kName,
                      .place = place,
                      .to_secondary = to_secondary,
                      .marked_error = to_secondary ? "Checksum error!" : kPrimaryError,
                      .cleared_error = to_secondary ? kPrimaryError : kSecondaryError,
                      .two_marks_decide = false};
  const Buffer as_read = AsRead(how, pair);
  // Without a single mark neither bitmap is in effect, and flipping a bit of the newer one could
  // leave the requested copy inactive, or move others.
  const uint8_t components = MarksDecide(pair)
                                 ? (to_secondary ? pair.primary : pair.secondary).status.components
                                 : ComponentsInEffect(active);
  SetAuxImageStatusFields((to_secondary ? pair.secondary : pair.primary).bytes,
                          components ^ RequestedComponent(request), CoreGetToolId());
  return MoveMark(how, port, pair, as_read);
}

int ReadAuxImageStatus(const DeviceRecord& port, StatusPair& as_read) {
  constexpr const char* kName = "ReadAuxImageStatus";
  if (!HasChip(kName, port, kChipZolt)) return kCoreUnsupportedChip;
  return ReadStatusPair(kName, port, AuxImageStatusPlace(), kCoreFailure, as_read);
}

int PutBackAuxImageStatus(const DeviceRecord& port, const StatusPair& as_read) {
  // The mark goes back before the other record loses its own, as a switch orders its writes.
  const bool secondary_first = as_read.SecondaryIsActive();
  const StatusBlock& first = secondary_first ? as_read.secondary : as_read.primary;
  const StatusBlock& second = secondary_first ? as_read.primary : as_read.secondary;
  for (const StatusBlock* block : {&first, &second}) {
    CoreTrace("PutBackAuxImageStatus: Putting back region 0x%x", block->region);
    uint16_t option = 0;
    const CheckedWrite put_back = PutRegionBack(
        port, block->region, block->bytes, {},
        [&](ByteView bytes) { return CoreWriteStatus(port, bytes, block->region, option); });
    if (!put_back.restored) {
      CoreTrace("PutBackAuxImageStatus: Region 0x%x could not be put back!", block->region);
      return IsHeld(put_back.status) ? kCoreFailure : CoreWriteResult(put_back.status);
    }
  }
  return 0;
}

}  // namespace kavu
