#include "factory/nvram.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "factory/family.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/checksum.h"
#include "frame/format.h"
#include "inventory/port_status.h"
#include "nvram/builder.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"
#include "nvram/preserve.h"
#include "tables/board/board_config.h"
#include "tables/board/file_update.h"
#include "zdm/flash.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

namespace region = zdm::region;

// The regions of a card's two ports.
struct NvramPlace {
  AdapterFamily family;
  NvramKind kind;
  uint32_t first;
  uint32_t second;
};

constexpr NvramPlace kPlaces[] = {
    {families::kR7N, NvramKind::kFcoe, region::kNvram0, region::kNvram1},
    {families::kR7N, NvramKind::kFc, region::kNvram1, region::kNvram1},
    {families::kKesra, NvramKind::kFcoe, region::kFcoeNvram0, region::kFcoeNvram1},
    {families::kKesra, NvramKind::kFc, region::kNvram0, region::kNvram1},
    {families::kPavon, NvramKind::kFcoe, region::kFcoeNvram0, region::kFcoeNvram1},
    {families::kPavon, NvramKind::kFc, region::kFcoeNvram0, region::kFcoeNvram0},
};

struct Programming {
  const DeviceRecord& port;
  const std::string& path;
  const NvramPlace& place;

  bool IsFcoe() const { return place.kind == NvramKind::kFcoe; }
  bool IsR7N() const { return place.family == families::kR7N; }
  Outcome Failed() const { return ParameterUpdateFailed(port, kNvramWriteFailed); }
};

// Whether the family keeps a port's FCoE image, and with it the port's ENode address, in `code`.
bool HoldsFcoeImage(AdapterFamily family, uint32_t code) {
  for (const NvramPlace& place : kPlaces) {
    if (place.family == family && place.kind == NvramKind::kFcoe &&
        (place.first == code || place.second == code)) {
      return true;
    }
  }
  return false;
}

// The address is carried over from the old image, so that is where it is put right: an FCoE image
// without one gets the board's, and an FC image has none. An FC image written where the family
// keeps the FCoE image leaves the port's address as it is.
bool SettleENodeAddress(const Programming& job, uint32_t code, ByteWriter old_image) {
  BoardMac mac{};
  const ByteWriter field = old_image.Clip(kNvramEnodeMac, mac.size());
  if (!job.IsFcoe()) {
    if (!HoldsFcoeImage(job.place.family, code)) field.Fill(0);
    return true;
  }
  if (!field.IsAll(0)) return true;
  const auto read = job.IsR7N() ? GetR7NENodeMacAddrFromBrdCfg : GetKesraENodeMacAddrFromBrdCfg;
  return read(&job.port, mac) == kOk && field.Put(0, mac);
}

int VFABUpdateNvramBuffer(const Programming& job, ByteWriter image, ByteView old_image) {
  return BuildNvramImage(job.port, job.path, image,
                         {.name = __func__,
                          .ids = GetNvramIds(job.port, old_image),
                          .options = {.skip_id_check = true},
                          .trims_serial_area = false});
}

Outcome DefinitionsRefused(const std::string& path, int status) {
  switch (status) {
    case kCannotOpenFile:
      return Failure(status, "Unable to open NVRAM file (%s)!", path.c_str());
    case kReadError:
      return FileReadError(path, status);
    case kNvramFileTooShort:
    case kFileCorrupted:
      return Failure(status, kNvramFileSizeText);
    default:
      return Failure(status, "Selected file (%s) appears to have invalid data!", path.c_str());
  }
}

Outcome ProgramRegion(const Programming& job, uint32_t code, uint32_t size) {
  const DeviceRecord& port = job.port;
  auto old_image = Buffer::Allocate(size);
  auto image = Buffer::Allocate(size);
  if (!old_image || !image) {
    return Failure(kNoMemory, "Unable to allocate memory for temporary buffer!");
  }
  if (ReadRegionOnce(port, code, *old_image) != zdm::kOk) return job.Failed();
  if (!SettleENodeAddress(job, code, *old_image)) return job.Failed();

  const ByteWriter nvram = image->writer().Clip(0, NvramSize(port));
  if (const int status = VFABUpdateNvramBuffer(job, nvram, *old_image)) {
    return DefinitionsRefused(job.path, status);
  }
  if (VFABPreserveNvramData(port, nvram, *old_image) != zdm::kOk) return job.Failed();
  // A region that is larger than the NVRAM has a second checksum at its end.
  ComputeNVRAMDataChecksum(nvram);
  ComputeChecksum32(*image, size - sizeof(uint32_t), true);

  if (job.IsFcoe() || !job.IsR7N()) {
    Say(Format("Updating %s NVRAM Data on %s...", job.IsFcoe() ? "FCoE" : "FC",
               HbaName(port).c_str()));
  }
  // A region that reads back damaged gets the bytes read before back once.
  const CheckedWrite write =
      WriteRegionRestoring(port, code, *image, *old_image, [&](ByteView bytes) {
        return ZDUpdateOptionRomEx2(port.handle, 0, bytes.data(), bytes.size(), code);
      });
  return write.stored() ? Success(kOk, kSuccessText)
                        : WithInForce(job.Failed(), InForceAfter(write));
}

int Program(const Programming& job) {
  const DeviceRecord& port = job.port;
  const uint32_t code =
      CoreGetAdapterPCIProperty(port).port == 1 ? job.place.first : job.place.second;
  FlashLayout layout;
  const int status = ReadFlashLayout(port, layout);
  if (status == kNoMemory) return status;
  const uint32_t size = status == kOk ? layout.SizeOf(code).value_or(0) : 0;
  if (size < NvramSize(port)) {
    return PrintAlways(Failure(kRegionUnreadable,
                               "Unable to get option rom flash layout of HBA %u (%s)!",
                               port.instance, port.model().c_str()));
  }
  return PrintAlways(ProgramRegion(job, code, size));
}

}  // namespace

int ProgramConvergedNvram(const DeviceRecord& port, const std::string& path, NvramKind kind,
                          AdapterFamily family) {
  for (const NvramPlace& place : kPlaces) {
    if (place.family == family && place.kind == kind) return Program({port, path, place});
  }
  return kAdapterNotFound;
}

uint32_t ComputeNVRAMDataChecksum(ByteWriter image) {
  const size_t size = image.size();
  if (size == zdm::kSmallNvramSize) return ComputeChecksum8(image, size - 1, true);
  if (size == zdm::kNvramSize) return ComputeChecksum32(image, size - sizeof(uint32_t), true);
  return size < zdm::kSmallNvramSize ? zdm::kBufferTooSmall : 0;
}

}  // namespace kavu
