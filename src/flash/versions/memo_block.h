// The record in which adapters from Kesra on note which image they carry and who wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "flash/image/version_records.h"
#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

inline constexpr int kMemoBlockInvalid = 35;

// The first 48 bytes of the region, which has them in this order.
struct SFlashMemoBlock {
  uint32_t signature = 0;
  uint32_t length = 0;  // in 32-bit words
  uint32_t version = 0;
  uint32_t checksum = 0;
  Version4 ffv{};
  Version3 multiboot{};
  uint8_t reserved = 0;
  std::array<char, 8> build_date{};  // YYYYMMDD
  std::array<char, 4> tool_id{};
  uint16_t update_year = 0;
  uint8_t update_month = 0;
  uint8_t update_day = 0;
  uint8_t update_hour = 0;
  uint8_t update_minute = 0;
  uint8_t update_second = 0;
  uint8_t activation_level = 0;
  Version4 tool_version{};
};
static_assert(sizeof(SFlashMemoBlock) == 48);
static_assert(offsetof(SFlashMemoBlock, multiboot) == 20);
static_assert(offsetof(SFlashMemoBlock, activation_level) == 43);

// Whether the region starts with a block that fits in it and sums to 0.
bool isCorrectFlashMemoBlockSignature(ByteView region);
// The region of the block that describes the running image; nothing when the records that say
// which set runs cannot be read.
std::optional<uint32_t> ActiveMemoBlockRegion(const DeviceRecord& port);
// 0; 7 for an older chip; kMemoBlockInvalid; or why the region could not be read, also
// kRegionUnreadable when it is not known which set runs.
int GetAdapterFlashMemoBlock(const DeviceRecord& port, SFlashMemoBlock& block);
// The block in `region`, as ActiveMemoBlockRegion gives it: the same results.
int ReadFlashMemoBlock(const DeviceRecord& port, uint32_t region, SFlashMemoBlock& block);

}  // namespace kavu
