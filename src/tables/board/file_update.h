// A whole command that updates one region from a file: the refusals, then the read, merge and
// write of tables/region_update.h, then the report.
#pragma once

#include <optional>
#include <string>

#include "inventory/chip_set.h"
#include "tables/region_update.h"

namespace kavu {

inline constexpr ChipSet kR7NBoards = ChipSet::Range(kChip8020, kChip8022);
inline constexpr ChipSet kKesraBoards = {kChip8031, kChip2031};
inline constexpr ChipSet kPavonBoards = {kChipPavon};

inline constexpr char kSuccessText[] = "Success";

// A failure that has no words, in text or in XML.
inline Outcome Silent(int result) { return {.result = result, .message = {}, .failed = true}; }
// Report, except for a Silent outcome.
int ReportUnlessSilent(const Outcome& outcome);

// The words for a status that a region gave: RegionUnreadable, or one of the two below.
using RegionFailure = Outcome (*)(const DeviceRecord& port, int status);
Outcome SayNothing(const DeviceRecord& port, int status);
// "Unable to allocate memory!" for 115, else RegionUnreadable.
Outcome SayUnreadable(const DeviceRecord& port, int status);

struct RegionReading {
  size_t least_size = 0;               // a smaller region is RegionUnreadable, 36
  RegionFailure unmeasured = nullptr;  // RegionReadFailure
  RegionFailure unread = SayUnreadable;
};
// Measures a region and makes `image` its bytes, or says why not.
std::optional<Outcome> ReadBoardRegion(const DeviceRecord& port, uint32_t region,
                                       const RegionReading& reading, Buffer& image);

// In this order: another chip (121) and an unsupported adapter (7).
std::optional<Outcome> RefuseBoard(const DeviceRecord& port, ChipSet chips);
// A virtual port (286), then RefuseBoard, then a file that cannot be read (1, 13).
std::optional<Outcome> RefuseFileUpdate(const DeviceRecord& port, ChipSet chips,
                                        const std::string& path);

struct FileUpdate {
  ChipSet chips;
  RegionReading reading = {};
  RegionUpdate update;  // its `read` and `written` are not used
};
// Refuses, reads, merges, writes and reports. Nothing is written unless the merge succeeds.
int UpdateRegionFromFile(const DeviceRecord& port, const std::string& path,
                         const FileUpdate& rules);

// For `merge`: nothing for 0, words of their own for 1, 13, 15 and 115, and else a read error.
std::optional<Outcome> BuilderFailure(const DeviceRecord& port, const std::string& path,
                                      int status);

}  // namespace kavu
