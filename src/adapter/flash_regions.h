// Reads and writes whole flash regions, waiting while the adapter resets. The codes are in
// zdm/regions.h. The readers differ in their statuses, and callers rely on those.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "adapter/flash_status.h"
#include "adapter/verified_write.h"
#include "frame/buffer.h"
#include "frame/bytes.h"
#include "zdm/flash.h"

namespace kavu {

struct DeviceRecord;

// What an erased byte of flash holds.
inline constexpr uint8_t kErased = 0xFF;

// The region that holds the adapter's FC boot code: the FCoE one on the chips whose flash has it
// alone, region::kBootCode on the others.
uint32_t FcBootCodeRegion(const DeviceRecord& port);

// The regions of an adapter's flash, in the adapter's order.
struct FlashLayout {
  std::vector<zdm::RegionEntry> regions;
  zdm::Status api_status = 0;  // why they could not be read

  // The size of the first region with this code.
  std::optional<uint32_t> SizeOf(uint32_t code) const;
};

// 0, also for an empty layout; kNoMemory, also when the size query fails; kRegionUnreadable.
int GetOptionRomRegionLayout(const DeviceRecord& port, FlashLayout& layout);

// For callers that neither wait for a reset nor need an answer to the size query. The first gives
// 0, kNoMemory or kLayoutUnreadable; the second fills `data` and returns the API's status.
int ReadFlashLayout(const DeviceRecord& port, FlashLayout& layout);
zdm::Status ReadRegionOnce(const DeviceRecord& port, uint32_t region, ByteWriter data);

// Measures a region and proves that it can be read. kLayoutUnreadable (or empty), kLayoutEmpty
// when the region is absent, kRegionUnreadable or kNoMemory.
int GetOptionROMRegionSize(const DeviceRecord& port, uint32_t region, uint32_t& size);
// Makes `data` the whole region, and leaves it alone on failure: kLayoutUnreadable, kLayoutEmpty,
// kRegionUnreadable (or absent) or kNoMemory.
int GetOptionROMRegionData(const DeviceRecord& port, uint32_t region, Buffer& data);
// The same, except that a failed read gives kLayoutEmpty and an absent region 0.
int getHBAOptionROMInfos(const DeviceRecord& port, uint32_t region, Buffer& data);
// GetOptionROMRegionSize, then getHBAOptionROMInfos: the first failure, or 0 and the region.
int MeasureAndReadRegion(const DeviceRecord& port, uint32_t region, Buffer& data);

// The writers return the status of the device API and do not read back. `option` is 0 or
// zdm::kWriteWithoutReset.
// This one sets `option` when the answer is zdm::kRebootNeeded.
zdm::Status AppUpdateOptionRomEx3(const DeviceRecord& port, ByteView data, uint32_t region,
                                  uint16_t& option);
zdm::Status AppUpdateOptionRomEx2(const DeviceRecord& port, ByteView data, uint32_t region,
                                  uint16_t option);
// This one uses the older call, and returns zdm::kRebootNeeded as 0.
zdm::Status AppUpdateOptionRomEx(const DeviceRecord& port, ByteView data, uint32_t region,
                                 uint16_t option);

// Writes a region of an adapter that takes online updates: 0 or kCoreFailure. `option` is kept
// across a series of writes, and is set once one of them was made without a reset.
int CoreUpdateOptionRomEx(const DeviceRecord& port, ByteView data, uint32_t region,
                          uint16_t& option);
// Reads `size` bytes of a region back: 0 when they are `expected`, else kCoreNoMemory,
// kCoreReadFailed (also when `expected` has another size) or kCoreMiscompare.
int CoreCheckOptionRomData(const DeviceRecord& port, uint32_t region, size_t size,
                           ByteView expected);

// Reads the start of a region back and compares it with `expected`.
ReadBack CompareRegion(const DeviceRecord& port, uint32_t region, ByteView expected);
// The verified region write (adapter/verified_write.h): copies `data`, runs `write`, which hands
// it to the API for `region`, and reads the region back with CoreCheckOptionRomData. Answers as
// VerifiedWrite: the write's status when it was refused or reads back the same, zdm::kNoMemory
// when nothing was written, zdm::kCopyError when the region holds other bytes, and
// kWrittenNotVerified when it could not be read back.
zdm::Status WriteAndCheckRegion(const DeviceRecord& port, ByteView data, uint32_t region,
                                const WriteStep& write);
// WriteAndCheckRegion over AppUpdateOptionRomEx2 and AppUpdateOptionRomEx3.
zdm::Status VerifiedUpdateOptionRomEx2(const DeviceRecord& port, ByteView data, uint32_t region,
                                       uint16_t option);
zdm::Status VerifiedUpdateOptionRomEx3(const DeviceRecord& port, ByteView data, uint32_t region,
                                       uint16_t& option);
// The same with CoreUpdateOptionRomEx as the write, in the core's results: 0; kCoreFailure when it
// was not written; kCoreNoMemory; kCoreMiscompare; kCoreReadFailed when written, not verified.
int CoreUpdateAndCheckOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                                uint16_t& option);
// CoreUpdateOptionRomEx as a device API status: 0 or zdm::kFailed.
zdm::Status CoreWriteStatus(const DeviceRecord& port, ByteView data, uint32_t region,
                            uint16_t& option);
// A verified write's answer in the core's results, as CoreUpdateAndCheckOptionRom gives them.
int CoreWriteResult(zdm::Status status);

// What CheckFlashUpdateCapabilities answers for an adapter that takes no online update.
inline constexpr int kOnlineUpdateUnsupported = 1203;

// Stores the adapter's capability value: 0 when it allows online updates.
int CheckFlashUpdateCapabilities(const DeviceRecord& port, uint64_t& capability);
// Whether the flash has the image status region that a secured update needs.
bool isSecuredFlashUpdateSupported(const DeviceRecord& port);

}  // namespace kavu
