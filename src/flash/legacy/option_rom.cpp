#include "flash/legacy/option_rom.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "flash/image_file.h"
#include "flash/legacy/standard_bios.h"
#include "flash/legacy/validation.h"
#include "flash/legacy/whole_image.h"
#include "flash/request.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/log.h"
#include "inventory/device_list.h"
#include "nvram/messages.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

namespace region = zdm::region;

constexpr size_t kEdcSize = 0x20000;
constexpr uint16_t kEdcBoardSsdid = 0x176;

struct Update {
  const DeviceRecord& port;
  const std::string& path;
  SubSystemInfo adapter;
  Buffer file;
  FlashLayout layout;
  uint32_t measured_region = 0;  // the one requested at first, which `image` has the size of
  Buffer image;

  bool has_edc() const {
    return port.chip_type() == kChip2532 && adapter.ssvid == zdm::pci::kVendor &&
           adapter.ssdid == kEdcBoardSsdid;
  }
  bool has_several_ports() const { return port.chip_type() >= kChip5422 && QueryHBAType(port); }
  Outcome Refusal(int status) const {
    return ImageRefusal(status, port, path, {adapter.ssvid, adapter.ssdid});
  }
};

// What the two forms of the update do differently.
struct Form {
  std::optional<uint32_t> (*image_size)(const Update&);  // nothing for want of a layout
  Outcome (*refusal)(const Update&, int status);
  Outcome (*write)(Update&);
};

Outcome RegionNotRead(const DeviceRecord& port) {
  return Failure(kRegionUnreadable, "Error: Unable to read specified flash region of %s!\n",
                 HbaName(port).c_str());
}

Outcome Completion(const Update& update, zdm::Status last_write) {
  if (last_write == zdm::kRebootNeeded) return Success(kRebootRequired, kRebootText);
  if (last_write != zdm::kOk) return WriteFailed(kUpdateFailed, update.port, last_write);
  return Success(kOk, "%s", update.has_several_ports() ? kSavedText : kSavedSinglePortText);
}

struct Write {
  uint32_t region;
  size_t offset;
  size_t size;
  const char* api_name = "";
};

std::vector<Write> PlanWrites(const Update& update) {
  const uint32_t wanted = update.adapter.requested_region;
  if (wanted != kAllRegions) return {{wanted, 0, update.image.size()}};

  std::vector<Write> writes;
  for (const auto [code, size] : update.layout.regions) {
    if (code == region::kBootCode) {
      writes.push_back({code, 0, size, "ZDM_OPT_ROM_REGION_PHBIOS_PHFCODE_PHEFI"});
    } else if (code == region::kBootCodeAndFirmware) {
      writes.push_back({code, 0, size, "ZDM_OPT_ROM_REGION_PHBIOS_PHFCODE_PHEFI_FW"});
    } else if (code == region::kRiscFirmware) {
      writes.push_back({code, kFirmwareInWholeImage, size});
    } else if (code == region::kFirmwareExpansion && update.has_edc()) {
      writes.push_back({code, kEdcInWholeImage, size, "ZDM_OPT_ROM_REGION_FW_EXP"});
    }
  }
  return writes;
}

// The device call that writes a region. The firmware expansion has a call of its own.
RegionWriter WriterOf(const Update& update, uint32_t region,
                      decltype(&ZDUpdateOptionRomEx) write = nullptr) {
  if (!write)
    write = region == region::kFirmwareExpansion ? ZDUpdateOptionRomEx2 : ZDUpdateOptionRomEx;
  return [handle = update.port.handle, region, write](ByteView data) {
    return write(handle, 0, data.data(), data.size(), region);
  };
}

// Writes one region and reads it back; a write that fails gives the region `old` back.
CheckedWrite WriteRegion(const Update& update, uint32_t region, ByteView bytes, ByteView old,
                         decltype(&ZDUpdateOptionRomEx) write = nullptr) {
  return WriteRegionRestoring(update.port, region, bytes, old, WriterOf(update, region, write));
}

// A region that a write of the series replaced, with what it held and the new bytes it holds.
struct Replaced {
  uint32_t region;
  Buffer old;
  ByteView now;
};

// Each write; the firmware expansion keeps what the adapter holds beyond the file's part of it.
// A write that held is added to `replaced`.
CheckedWrite Perform(Update& update, const Write& write, ByteView current,
                     std::vector<Replaced>& replaced) {
  const ByteWriter bytes = update.image.writer().Clip(write.offset, write.size);
  Trace("OptionROMRegionUpdate: Updating region 0x%x %s", write.region, write.api_name);
  std::optional<Buffer> old = Buffer::CopyOf(current.Clip(write.offset, write.size));
  if (write.region == region::kFirmwareExpansion) {
    const zdm::Status status =
        ZDGetOptionRomEx(update.port.handle, 0, bytes.data(), bytes.size(), write.region);
    if (status != zdm::kOk) return {status};
    old = Buffer::CopyOf(bytes);
    bytes.Put(0, update.file.view().Clip(kEdcInWholeImage, std::min(kEdcSize, bytes.size())));
  }
  if (!old) return {zdm::kNoMemory};
  const CheckedWrite done = WriteRegion(update, write.region, bytes, *old);
  // One that kept the new bytes as its put-back was refused is given them back with the rest.
  if (IsStored(done.status) || done.new_held) {
    replaced.push_back({write.region, std::move(*old), bytes});
  }
  return done;
}

// What the regions hold after a write of the series failed and was put back as the shared rule
// says: those written before it get their old bytes back too, the last first. A region whose
// put-back the adapter refused may keep the new bytes whole; when every region does, and the
// failed write was the last of the series, the whole new image is in force.
const char* GiveBack(const Update& update, const std::vector<Replaced>& replaced,
                     const CheckedWrite& failed, bool last) {
  std::vector<ReplacedRegion> regions;
  for (const Replaced& one : replaced) {
    regions.push_back({one.region, one.old.view(), one.now, WriterOf(update, one.region)});
  }
  return PutSeriesBack(update.port, regions, failed, last);
}

Outcome MergeAndWrite(Update& update) {
  const std::vector<Write> writes = PlanWrites(update);
  for (const Write& write : writes) {
    if (!update.image.view().Has(write.offset, write.size)) return update.Refusal(kWrongDataFile);
  }
  SayUpdating(update.port, update.has_several_ports());
  Buffer current;
  if (getHBAOptionROMInfos(update.port, update.measured_region, current) != kOk ||
      current.size() != update.image.size()) {
    return RegionNotRead(update.port);
  }
  const auto before = Buffer::CopyOf(current);
  if (!before) return Failure(kNoMemory, kNoMemoryText);
  update.image = std::move(current);
  update.image.writer().Put(0, update.file);

  if (writes.empty()) return WriteFailed(kUpdateFailed, update.port, zdm::kOk);
  zdm::Status status = zdm::kOk;
  std::vector<Replaced> replaced;
  for (const Write& write : writes) {
    const CheckedWrite done = Perform(update, write, *before, replaced);
    status = done.status;
    if (!IsStored(status)) {
      const bool last = &write == &writes.back();
      return WithInForce(Completion(update, status), GiveBack(update, replaced, done, last));
    }
  }
  return Completion(update, status);
}

Outcome PadAndWrite(Update& update) {
  const zdm::Handle handle = update.port.handle;
  const uint32_t target = update.adapter.requested_region;
  const ByteWriter image = update.image;
  SayUpdating(update.port, update.has_several_ports());
  image.Put(0, update.file);
  // What the adapter holds goes first: a whole flash keeps parts of it, and a failed write gets
  // it back.
  auto current = Buffer::Allocate(image.size());
  if (!current) return Failure(kNoMemory, kNoMemoryText);
  if (ZDGetOptionRomEx(handle, 0, current->data(), current->size(), target) != zdm::kOk) {
    return RegionNotRead(update.port);
  }
  if (target == kAllRegions) PreserveOptionROMUnusedData(image, *current);
  const CheckedWrite done = WriteRegion(update, target, image, *current, ZDUpdateOptionRomEx);
  const char* in_force = done.status == kWrittenNotVerified ? "" : InForceAfter(done);
  return WithInForce(Completion(update, done.status), in_force);
}

std::optional<uint32_t> RegionSize(const Update& update) {
  if (update.layout.regions.empty()) return std::nullopt;
  return update.layout.SizeOf(update.measured_region).value_or(0);
}

std::optional<uint32_t> LargestSizeFromRegionOn(const Update& update) {
  if (update.layout.regions.empty()) {
    const bool standard =
        update.measured_region == kStandardOptionRom && update.layout.api_status != zdm::kOk;
    return standard ? std::optional(kOptionRomSize) : std::nullopt;
  }
  bool reached = false;
  uint32_t largest = 0;
  for (const auto [code, size] : update.layout.regions) {
    reached |= code == update.measured_region;
    if (reached) largest = std::max(largest, size);
  }
  return largest;
}

Outcome UsualRefusal(const Update& update, int status) { return update.Refusal(status); }

Outcome OlderRefusal(const Update& update, int status) {
  if (status != kFcodeWrongChip) return update.Refusal(status);
  return Failure(status, "Incorrect file for %s (ssvid or ssvid)!", HbaName(update.port).c_str());
}

std::optional<Outcome> Prepare(const Form& form, Update& update) {
  if (auto failure = ReadImageFile(update.path, update.file, kLargestClassicFlash,
                                   update.Refusal(kWrongDataFile))) {
    return failure;
  }
  const bool has_layout = ReadFlashLayout(update.port, update.layout) == kOk;
  update.measured_region = update.adapter.requested_region;
  const std::optional<uint32_t> size = form.image_size(update);
  if (!size && has_layout) return Failure(kLayoutEmpty, kInvalidRegionText);
  if (!size) return LayoutNotRetrieved(update.port, update.layout.api_status);
  if (*size < update.file.size()) return update.Refusal(kWrongDataFile);

  auto image = Buffer::Allocate(*size);
  if (!image) return Failure(kNoMemory, kNoMemoryText);
  update.image = std::move(*image);
  return std::nullopt;
}

int Check(Update& update) {
  const int result = validateUpdateMultibootOptionROM(update.adapter, update.file);
  if (OptionRomRequest* request = getUserOptionROMReq()) {
    request->region = update.adapter.requested_region;
  }
  const ByteView file = update.file;
  const bool holds_edc =
      file.Matches(kEdcInWholeImage, "XEDC") && file.Has(kEdcInWholeImage, kEdcSize);
  return update.has_edc() && !holds_edc ? kWrongDataFile : result;
}

int Run(const Form& form, const DeviceRecord& port, const std::string& path) {
  if (isVirtualPortHBA(port)) {
    return ReportUpdate(&port, NotOnVirtualPort(port), XmlPlace::kInAdapterWithReboot);
  }
  const std::optional<SubSystemInfo> adapter = DescribeAdapterByNvram(port, RequestedRegion());
  if (!adapter) return ReportUpdate(&port, NvramUnreadable(port), XmlPlace::kAfterAdapter);
  Update update = {.port = port, .path = path, .adapter = *adapter};
  if (const auto failure = Prepare(form, update)) {
    return ReportUpdate(&port, *failure, XmlPlace::kAfterAdapter);
  }
  const int result = Check(update);
  return ReportResult(port,
                      IsAcceptedImage(result) ? form.write(update) : form.refusal(update, result));
}

}  // namespace

int OptionROMRegionUpdate(const DeviceRecord& port, const std::string& path) {
  return Run({RegionSize, UsualRefusal, MergeAndWrite}, port, path);
}

int doOptionROMUpdate(const DeviceRecord& port, const std::string& path) {
  return Run({LargestSizeFromRegionOn, OlderRefusal, PadAndWrite}, port, path);
}

int PreserveOptionROMUnusedData(ByteWriter image, ByteView current) {
  for (const size_t offset : {kWholeImageAreaSize, kFirmwareInWholeImage + kWholeImageAreaSize}) {
    image.Put(offset, current.Clip(offset, kWholeImageAreaSize));
  }
  return kOk;
}

}  // namespace kavu
