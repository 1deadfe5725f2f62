#include "adapter/flash_regions.h"

#include <algorithm>
#include <array>
#include <utility>

#include "adapter/retry.h"
#include "frame/hex_dump.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/status.h"
#include "inventory/chip_set.h"
#include "inventory/chip_type.h"
#include "inventory/records.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr size_t kLayoutCount = offsetof(zdm::RegionTable, count);
constexpr size_t kLayoutEntries = offsetof(zdm::RegionTable, first);
constexpr std::array<uint64_t, 3> kOnlineCapabilities = {2, 4, 8};

// The number of regions, if the adapter tells.
std::optional<uint32_t> ProbeLayout(const DeviceRecord& port, FlashLayout& layout) {
  zdm::RegionTable probe{};
  const zdm::Status status = ZDGetOptionRomLayout(port.handle, 0, &probe);
  if (status == zdm::kOk || status == zdm::kBufferTooSmall) return probe.count;
  layout.api_status = status;
  return std::nullopt;
}

// 0, kNoMemory or kLayoutUnreadable.
int FetchLayout(const char* caller, const DeviceRecord& port, uint32_t count, FlashLayout& layout) {
  const size_t room = std::max<size_t>(count, 1);
  auto table = Buffer::Allocate(kLayoutEntries + room * sizeof(zdm::RegionEntry));
  if (!table) return kNoMemory;
  table->writer().PutU32(kLayoutCount, count);
  const zdm::Status status = ZDGetOptionRomLayout(port.handle, 0, table->data());
  layout.api_status = status;
  if (status != zdm::kOk) {
    Trace("%s: Unable to read the flash layout (0x%x - %s)", caller, status,
          ZDGetErrorString(status));
    return kLayoutUnreadable;
  }

  const ByteView entries = table->view().Clip(kLayoutEntries);
  layout.regions.resize(std::min<size_t>(room, *table->view().U32(kLayoutCount)));
  for (size_t at = 0; zdm::RegionEntry & region : layout.regions) {
    region = {.code = *entries.U32(at + offsetof(zdm::RegionEntry, code)),
              .size = *entries.U32(at + offsetof(zdm::RegionEntry, size))};
    at += sizeof region;
  }
  return 0;
}

using Logger = decltype(&Trace);

zdm::Status ReadWithRetries(const char* caller, Logger log, const DeviceRecord& port,
                            uint32_t region, Buffer& data) {
  return CallWithRetries(
      kFlashReadRetries,
      [&] { return ZDGetOptionRomEx(port.handle, 0, data.data(), data.size(), region); },
      [&](zdm::Status status) {
        log("%s: Waiting for KTR reset (0x%x - %s)", caller, status, ZDGetErrorString(status));
      });
}

// What one of the readers answers for each way of failing.
struct RegionReader {
  const char* name;
  int empty_layout;
  int absent;
  int no_buffer;
  int read_failed;
};

constexpr RegionReader kSizeReader = {.name = "GetOptionROMRegionSize",
                                      .empty_layout = kLayoutUnreadable,
                                      .absent = kLayoutEmpty,
                                      .no_buffer = kRegionUnreadable,
                                      .read_failed = kRegionUnreadable};
constexpr RegionReader kDataReader = {.name = "GetOptionROMRegionData",
                                      .empty_layout = kLayoutEmpty,
                                      .absent = kRegionUnreadable,
                                      .no_buffer = kNoMemory,
                                      .read_failed = kRegionUnreadable};
constexpr RegionReader kInfoReader = {.name = "getHBAOptionROMInfos",
                                      .empty_layout = kLayoutEmpty,
                                      .absent = 0,
                                      .no_buffer = kNoMemory,
                                      .read_failed = kLayoutEmpty};

// `measured` is set as soon as there is a buffer to read into.
int ReadRegion(const RegionReader& reader, const DeviceRecord& port, uint32_t region, Buffer& data,
               uint32_t* measured = nullptr) {
  FlashLayout layout;
  if (const int status =
          FetchLayout(reader.name, port, ProbeLayout(port, layout).value_or(0), layout)) {
    return status;
  }
  const auto size = layout.SizeOf(region);
  if (!size) {
    Trace("%s: Region 0x%x is not in the flash layout", reader.name, region);
    return layout.regions.empty() ? reader.empty_layout : reader.absent;
  }
  auto contents = Buffer::Allocate(*size);
  if (!contents) return reader.no_buffer;
  if (measured != nullptr) *measured = *size;

  const zdm::Status status = ReadWithRetries(reader.name, Trace, port, region, *contents);
  if (status != zdm::kOk) {
    Trace("%s: Unable to read region 0x%x (0x%x - %s)", reader.name, region, status,
          ZDGetErrorString(status));
    return reader.read_failed;
  }
  data = std::move(*contents);
  return 0;
}

struct RegionWriter {
  const char* name;
  decltype(&ZDUpdateOptionRomEx) write;
  Logger log = Trace;
};

// Sets `option` when the region was written without a reset.
zdm::Status WriteRegion(const RegionWriter& writer, const DeviceRecord& port, ByteView data,
                        uint32_t region, uint16_t& option) {
  const zdm::Status status = CallWithRetries(
      kFlashWriteRetries,
      [&] { return writer.write(port.handle, option, data.data(), data.size(), region); },
      [&](zdm::Status reset) {
        writer.log("%s: Updating region 0x%x..., waiting for %s reset (0x%x - %s)", writer.name,
                   region, reset == zdm::kBusy ? "mpi" : "KTR", reset, ZDGetErrorString(reset));
      });

  const char* text = ZDGetErrorString(status);
  if (status == zdm::kOk) {
    writer.log("%s: Region 0x%x updated (0x%x - %s)", writer.name, region, status, text);
  } else if (status == zdm::kRebootNeeded) {
    writer.log("%s: Region 0x%x updated. Reset disabled by API (0x%x - %s)", writer.name, region,
               status, text);
    option = zdm::kWriteWithoutReset;
  } else if (!IsResetInProgress(status)) {
    writer.log("%s: Failed to update region 0x%x (0x%x - %s).", writer.name, region, status, text);
  }
  return status;
}

}  // namespace

uint32_t FcBootCodeRegion(const DeviceRecord& port) {
  constexpr ChipSet kFcoeBootCodeChips = {kChip8031, kChipPavon};
  return kFcoeBootCodeChips.Has(port) ? zdm::region::kFcoeBootCode : zdm::region::kBootCode;
}

std::optional<uint32_t> FlashLayout::SizeOf(uint32_t code) const {
  for (const zdm::RegionEntry& region : regions) {
    if (region.code == code) return region.size;
  }
  return std::nullopt;
}

int GetOptionRomRegionLayout(const DeviceRecord& port, FlashLayout& layout) {
  const auto count = ProbeLayout(port, layout);
  if (!count) return kNoMemory;
  const int status = FetchLayout("GetOptionRomRegionLayout", port, *count, layout);
  return status == kLayoutUnreadable ? kRegionUnreadable : status;
}

int ReadFlashLayout(const DeviceRecord& port, FlashLayout& layout) {
  return FetchLayout(__func__, port, ProbeLayout(port, layout).value_or(0), layout);
}

zdm::Status ReadRegionOnce(const DeviceRecord& port, uint32_t region, ByteWriter data) {
  const zdm::Status status = ZDGetOptionRomEx(port.handle, 0, data.data(), data.size(), region);
  if (status != zdm::kOk) {
    Trace("ReadRegionOnce: Region 0x%x (0x%x - %s)", region, status, ZDGetErrorString(status));
  }
  return status;
}

int GetOptionROMRegionSize(const DeviceRecord& port, uint32_t region, uint32_t& size) {
  const CriticalSection lock;
  Buffer discarded;
  return ReadRegion(kSizeReader, port, region, discarded, &size);
}

int GetOptionROMRegionData(const DeviceRecord& port, uint32_t region, Buffer& data) {
  const CriticalSection lock;
  return ReadRegion(kDataReader, port, region, data);
}

int getHBAOptionROMInfos(const DeviceRecord& port, uint32_t region, Buffer& data) {
  return ReadRegion(kInfoReader, port, region, data);
}

int MeasureAndReadRegion(const DeviceRecord& port, uint32_t region, Buffer& data) {
  uint32_t size = 0;
  const int status = GetOptionROMRegionSize(port, region, size);
  return status != 0 ? status : getHBAOptionROMInfos(port, region, data);
}

zdm::Status AppUpdateOptionRomEx3(const DeviceRecord& port, ByteView data, uint32_t region,
                                  uint16_t& option) {
  return WriteRegion({"AppUpdateOptionRomEx3", ZDUpdateOptionRomEx2}, port, data, region, option);
}

zdm::Status AppUpdateOptionRomEx2(const DeviceRecord& port, ByteView data, uint32_t region,
                                  uint16_t option) {
  return WriteRegion({"AppUpdateOptionRomEx2", ZDUpdateOptionRomEx2}, port, data, region, option);
}

zdm::Status AppUpdateOptionRomEx(const DeviceRecord& port, ByteView data, uint32_t region,
                                 uint16_t option) {
  const zdm::Status status =
      WriteRegion({"AppUpdateOptionRomEx", ZDUpdateOptionRomEx}, port, data, region, option);
  return status == zdm::kRebootNeeded ? zdm::kOk : status;
}

int CoreUpdateOptionRomEx(const DeviceRecord& port, ByteView data, uint32_t region,
                          uint16_t& option) {
  uint64_t capabilities = 0;
  zdm::Status status = ZDGetFlashUpdateCapabilities(port.handle, 0, &capabilities);
  if (status != zdm::kOk) {
    CoreTrace("CoreUpdateOptionRomEx:ZDGetFlashUpdateCapabilities() return 0x%x (%s)", status,
              ZDGetErrorString(status));
    return kCoreFailure;
  }
  status = WriteRegion({"CoreUpdateOptionRomEx", ZDUpdateOptionRomEx2, CoreTrace}, port, data,
                       region, option);
  return status == zdm::kOk || status == zdm::kRebootNeeded ? 0 : kCoreFailure;
}

int CoreCheckOptionRomData(const DeviceRecord& port, uint32_t region, size_t size,
                           ByteView expected) {
  auto found = Buffer::Allocate(size);
  if (!found) {
    CoreTrace("CoreCheckOptionRomData: Unable to allocate memory!");
    return kCoreNoMemory;
  }
  const zdm::Status status =
      ReadWithRetries("CoreCheckOptionRomData", CoreTrace, port, region, *found);
  if (status != zdm::kOk && !IsResetInProgress(status)) {
    CoreTrace("CoreCheckOptionRomData: ZDGetOptionRomEx() returns (0x%x - %s).", status,
              ZDGetErrorString(status));
  }
  if (status != zdm::kOk || expected.size() != size) {
    CoreTrace("CoreCheckOptionRomData: Unable to read flash region 0x%x size 0x%zx!", region, size);
    return kCoreReadFailed;
  }
  if (found->view() == expected) return 0;

  CoreTrace("CoreCheckOptionRomData: Data miscompared!");
  CoreTrace("CoreCheckOptionRomData: Buffer (After Read/Modify/Write) by driver/API");
  CoreHexDump(expected);
  CoreTrace("CoreCheckOptionRomData: Buffer recently read from adapter");
  CoreHexDump(*found);
  return kCoreMiscompare;
}

ReadBack CompareRegion(const DeviceRecord& port, uint32_t region, ByteView expected) {
  switch (CoreCheckOptionRomData(port, region, expected.size(), expected)) {
    case 0:
      return ReadBack::kSame;
    case kCoreMiscompare:
      Trace("CompareRegion: Region 0x%x does not hold the bytes expected!", region);
      return ReadBack::kDiffers;
    default:
      return ReadBack::kUnreadable;
  }
}

zdm::Status WriteAndCheckRegion(const DeviceRecord& port, ByteView data, uint32_t region,
                                const WriteStep& write) {
  return VerifiedWrite(data, write,
                       [&](ByteView meant) { return CompareRegion(port, region, meant); });
}

zdm::Status VerifiedUpdateOptionRomEx2(const DeviceRecord& port, ByteView data, uint32_t region,
                                       uint16_t option) {
  return WriteAndCheckRegion(port, data, region,
                             [&] { return AppUpdateOptionRomEx2(port, data, region, option); });
}

zdm::Status VerifiedUpdateOptionRomEx3(const DeviceRecord& port, ByteView data, uint32_t region,
                                       uint16_t& option) {
  return WriteAndCheckRegion(port, data, region,
                             [&] { return AppUpdateOptionRomEx3(port, data, region, option); });
}

int CoreUpdateAndCheckOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                                uint16_t& option) {
  return CoreWriteResult(WriteAndCheckRegion(
      port, data, region, [&] { return CoreWriteStatus(port, data, region, option); }));
}

zdm::Status CoreWriteStatus(const DeviceRecord& port, ByteView data, uint32_t region,
                            uint16_t& option) {
  return CoreUpdateOptionRomEx(port, data, region, option) == 0 ? zdm::kOk : zdm::kFailed;
}

int CoreWriteResult(zdm::Status status) {
  switch (status) {
    case zdm::kOk:
      return 0;
    case zdm::kNoMemory:
      return kCoreNoMemory;
    case zdm::kCopyError:
      return kCoreMiscompare;
    case kWrittenNotVerified:
      return kCoreReadFailed;
    default:
      return kCoreFailure;
  }
}

int CheckFlashUpdateCapabilities(const DeviceRecord& port, uint64_t& capability) {
  capability = 0;
  const bool online =
      ZDGetFlashUpdateCapabilities(port.handle, 0, &capability) == zdm::kOk &&
      std::count(kOnlineCapabilities.begin(), kOnlineCapabilities.end(), capability);
  return online ? 0 : kOnlineUpdateUnsupported;
}

bool isSecuredFlashUpdateSupported(const DeviceRecord& port) {
  FlashLayout layout;
  return CoreGetKTRType(port) >= kChipFenno && GetOptionRomRegionLayout(port, layout) == 0 &&
         layout.SizeOf(zdm::region::kImageStatus).has_value();
}

}  // namespace kavu
