#include "flash/versions/memo_update.h"

#include <ctime>

#include "adapter/active_regions.h"
#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "flash/versions/memo_block.h"
#include "frame/app_identity.h"
#include "frame/checksum.h"
#include "frame/clock.h"
#include "frame/format.h"
#include "frame/log.h"
#include "inventory/records.h"
#include "report/value_text.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using namespace zdm::region;

constexpr uint32_t kFirstBlockVersion = 3;
constexpr uint32_t kBlockVersionWithLevel = 4;
constexpr uint16_t kFirstTableWithLevel = 5;
constexpr char kUpdatingText[] = "Updating Adapter Flash Memo Block... ";

void TraceBlock(const SFlashMemoBlock& block) {
  Trace("UpdateFlashMemoBlockData: MBI=%s FFV=%s Checksum=0x%x",
        VersionTriple(block.multiboot).c_str(), VersionTriple(block.ffv).c_str(), block.checksum);
  Trace("UpdateFlashMemoBlockData: Built %.8s, written by %.4s on %04d-%02d-%02d %02d:%02d:%02d",
        block.build_date.data(), block.tool_id.data(), block.update_year, block.update_month,
        block.update_day, block.update_hour, block.update_minute, block.update_second);
}

void NoteActivationLevel(SFlashMemoBlock& block, const FlashImageVersionRecord& image) {
  const bool has_level = block.version > kFirstBlockVersion ||
                         (block.activation_level != 0 && block.activation_level != kErased);
  if (!has_level && image.TableVersion < kFirstTableWithLevel) return;
  block.activation_level = image.ActivationLevel;
  if (has_level) return;
  block.version = kBlockVersionWithLevel;
  Trace("UpdateFlashMemoBlockData: Setting FMB version to %d", block.version);
}

void NoteImage(SFlashMemoBlock& block, const FlashImageVersionRecord& image) {
  block.multiboot = std::to_array(image.Multiboot.New);
  block.ffv = {image.NewFfv[0], image.NewFfv[1], image.NewFfv[3], image.NewFfv[2]};
  if (ByteView(block.ffv).Clip(0, sizeof(Version3)).IsAll(0)) {
    Trace("UpdateFlashMemoBlockData: No FFV version.");
  } else {
    Trace("UpdateFlashMemoBlockData: New FFV=%s", VersionTriple(block.ffv).c_str());
  }
  const auto [month, day, year] = image.BuildDate;
  Format("%04d%02d%02d", year, month, day).copy(block.build_date.data(), block.build_date.size());
  NoteActivationLevel(block, image);
}

void NoteWriter(SFlashMemoBlock& block) {
  block.tool_id = {'X', 'C', 'L', 'I'};
  block.tool_version = {kAppMajor, kAppMinor, kAppSubVersion, kAppBuild};
  const std::time_t now = CurrentTime();
  std::tm local{};
  localtime_r(&now, &local);
  block.update_year = local.tm_year + 1900;
  block.update_month = local.tm_mon + 1;
  block.update_day = local.tm_mday;
  block.update_hour = local.tm_hour;
  block.update_minute = local.tm_min;
  block.update_second = local.tm_sec;
}

int ReadAndRefresh(const DeviceRecord& port, uint32_t region, const FlashImageVersionRecord* image,
                   Buffer& contents) {
  const int status = MeasureAndReadRegion(port, region, contents);
  if (status != kOk && status != kNoMemory) return status;
  return UpdateFlashMemoBlockData(contents, image) ? kOk : kMemoBlockNotWritten;
}

// 0 or 526.
int WriteAndVerify(const char* caller, const DeviceRecord& port, uint32_t region, ByteView contents,
                   const char* verifying) {
  uint16_t option = 0;
  const zdm::Status written = VerifiedUpdateOptionRomEx3(port, contents, region, option);
  if (!Conclude(WasWritten(written))) {
    Trace("%s: Flash update failed with HBA Instance %u (Error=0x%x %s)!", caller, port.instance,
          written, ZDGetErrorString(written));
    return kMemoBlockNotWritten;
  }
  Announce(verifying);
  if (Conclude(IsStored(written))) return kOk;
  Trace("%s: Flash data of region 0x%x (region size=0x%zx) corrupted!", caller, region,
        contents.size());
  SayNotVerified(written);
  return kMemoBlockNotWritten;
}

int FindIdleMemoBlock(const DeviceRecord& port, uint32_t& region) {
  bool active = false;
  uint16_t generation = 0;
  region = kMemoBlockSecondary;
  // A record that could not be read says nothing of which set runs, and a guess could take the
  // running set's block.
  const auto read = [&](uint32_t record) {
    const int status = GetAdapterFlashActiveRegionInfo(port, record, active, generation);
    if (status != kOk)
      Trace("UpdateZoltFlashMemoBlockRegion: Unable to get flash active region info!");
    return status;
  };
  if (const int status = read(kImageStatus)) return status;
  if (active) {
    Trace("UpdateZoltFlashMemoBlockRegion: Primary region is active (Generation number=%d)",
          generation);
    // An update that died between the two records has left both of them marked: then the
    // active regions decide, and without them no block is taken for the idle one.
    const std::optional<uint32_t> running = ActiveMemoBlockRegion(port);
    if (!running) {
      Trace("UpdateZoltFlashMemoBlockRegion: Unable to get the active regions!");
      return kRegionUnreadable;
    }
    if (*running == kMemoBlockSecondary) region = kMemoBlock;
    return kOk;
  }
  if (const int status = read(kImageStatusSecondary)) return status;
  if (active) {
    region = kMemoBlock;
  } else {
    Trace("UpdateZoltFlashMemoBlockRegion: Unable to determine which region is active!");
  }
  return kOk;
}

}  // namespace

bool UpdateFlashMemoBlockData(ByteWriter region, const FlashImageVersionRecord* image) {
  SFlashMemoBlock block;
  if (region.size() < sizeof block) {
    Trace("UpdateFlashMemoBlockData: Unable to allocate memory!");
    return false;
  }
  const bool valid = isCorrectFlashMemoBlockSignature(region);
  if (!valid) {
    region.Fill(kErased);
    region.Put(offsetof(SFlashMemoBlock, signature), ByteView::OfText("FMBS"));
    region.PutU32(offsetof(SFlashMemoBlock, length), sizeof block / sizeof(uint32_t));
    region.PutU32(offsetof(SFlashMemoBlock, version), kFirstBlockVersion);
  }
  ByteWriter::OfRecord(block).Put(0, region.Clip(0, sizeof block));
  if (valid) TraceBlock(block);
  if (image) NoteImage(block, *image);
  NoteWriter(block);
  region.Put(0, ByteView::OfRecord(block));
  ComputeChecksum32(region.Clip(0, block.length * sizeof(uint32_t)),
                    offsetof(SFlashMemoBlock, checksum), true);
  return true;
}

int UpdateFlashMemoBlockRegion(const DeviceRecord& port, const FlashImageVersionRecord* image) {
  const ChipType chip = port.chip_type();
  const uint32_t region = chip == kChip8031 || chip == kChip2031 ? kKesraMemoBlock : kMemoBlock;
  Announce(kUpdatingText);
  Buffer contents;
  if (ReadAndRefresh(port, region, image, contents) != kOk) {
    Conclude(false);
    return kMemoBlockNotWritten;
  }
  const int status =
      WriteAndVerify(__func__, port, region, contents, "Verifying Adapter Flash Memo Block... ");
  return status == kOk ? kOk : kMemoBlockNotWritten;
}

int UpdateZoltFlashMemoBlockRegion(const DeviceRecord& port,
                                   const FlashComponentsVersionRecord& image) {
  if (port.chip_type() < kChipFenno) return kAdapterNotFound;
  uint32_t region = 0;
  if (FindIdleMemoBlock(port, region) != kOk) return kMemoBlockNotWritten;

  FlashImageVersionRecord versions{};
  StoreVersion(versions.Multiboot.New, image.multiboot);
  StoreNewFfv(versions, image.ffv);
  versions.BuildDate = image.build_date;
  versions.TableVersion = image.table_version;
  if (image.table_version >= kFirstTableWithLevel)
    versions.ActivationLevel = image.activation_level;

  Buffer contents;
  if (ReadAndRefresh(port, region, &versions, contents) != kOk) return kMemoBlockNotWritten;
  Announce(kUpdatingText);
  const int status =
      WriteAndVerify(__func__, port, region, contents, "Verifying Flash Memo Block data... ");
  return status == kOk ? kOk : kMemoBlockNotWritten;
}

}  // namespace kavu
