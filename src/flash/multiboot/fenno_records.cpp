#include "flash/multiboot/fenno_records.h"

#include <algorithm>

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "frame/log.h"
#include "frame/status.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr int kLastGeneration = 0xFFFE;

// A flash without the region has no record; one that could not be read stops the update, since
// the set that runs would then be unknown.
int ReadRecord(const DeviceRecord& port, uint32_t region, int set, FennoRecord& record) {
  uint32_t size = 0;
  const int measured = GetOptionROMRegionSize(port, region, size);
  if (measured == kLayoutEmpty) return kOk;
  if (measured != kOk) return measured;
  Buffer contents;
  if (const int status = getHBAOptionROMInfos(port, region, contents)) {
    return status == kNoMemory || status == kLayoutUnreadable ? status : kRegionUnreadable;
  }
  record.bytes = getImageStatusHeader(contents);
  if (!record.bytes) return kOk;

  if (CoreIsImageStatusRegionValid(*record.bytes, kFennoImageStatusSignature)) {
    record.active = CoreGetImageStatusMask(*record.bytes);
  } else {
    resetImageStatusHeader(*record.bytes, set);
  }
  if (record.active || set == zdm::kSecondaryActive) {
    record.generation = CoreGetImageStatusGenerationNumber(*record.bytes);
  }
  return kOk;
}

bool IsPrimaryRunning(const FennoRecords& records) {
  const auto& [primary, secondary] = records;
  if (!primary.active || !secondary.active) return false;
  if (*primary.active != *secondary.active) return *primary.active;
  return primary.generation > secondary.generation;
}

}  // namespace

int ReadFennoRecords(const DeviceRecord& port, FennoRecords& records) {
  using namespace zdm::region;
  if (const int status = ReadRecord(port, kImageStatus, zdm::kPrimaryActive, records.primary)) {
    return status;
  }
  return ReadRecord(port, kImageStatusSecondary, zdm::kSecondaryActive, records.secondary);
}

int MarkSetToWrite(FennoRecords& records) {
  auto& [primary, secondary] = records;
  const bool write_secondary = IsPrimaryRunning(records);
  const bool undecided =
      !primary.active || !secondary.active ||
      (primary.active == secondary.active && primary.generation == secondary.generation);
  if (undecided) --secondary.generation;

  uint16_t generation = std::max(primary.generation, secondary.generation) + 1;
  if (generation > kLastGeneration) generation = 1;
  MarkImageStatusActive(*(write_secondary ? secondary : primary).bytes, generation);
  MarkImageStatusInactive(*(write_secondary ? primary : secondary).bytes);
  return write_secondary ? zdm::kSecondaryActive : zdm::kPrimaryActive;
}

bool MarkPrimarySet(FennoRecords& records) {
  auto& [primary, secondary] = records;
  if (!primary.active || !secondary.active) return false;
  const bool clear = *primary.active != *secondary.active;
  if (clear && *primary.active) {
    Trace("FennoFlashUpdate: Primary region is active");
    return false;
  }
  Trace("FennoFlashUpdate: %s",
        clear ? "Secondary region is active" : "Adapter is in unknown state!");

  int first = primary.generation;
  int second = secondary.generation;
  if (clear || second > first) {
    first = second--;
  } else if (first == second) {
    ++first;
  }
  if (!clear && first > kLastGeneration) {
    first = 1;
    second = 0;
  }
  MarkImageStatusActive(*primary.bytes, first);
  MarkImageStatusActive(*secondary.bytes, second);  // for the generation alone
  MarkImageStatusInactive(*secondary.bytes);
  return true;
}

}  // namespace kavu
