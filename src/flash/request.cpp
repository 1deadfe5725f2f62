#include "flash/request.h"

#include "command/hooks.h"
#include "flash/image/image_results.h"
#include "frame/files.h"
#include "frame/numbers.h"
#include "frame/status.h"
#include "frame/text.h"

namespace kavu {
namespace {

namespace region = zdm::region;

constexpr size_t kMaxRequestPath = 255;
constexpr uint32_t kKiB = 1024;

std::optional<OptionRomRequest> request;

const Hook forget_at_reset(HookEvent::kCommandReset, freeUserOptionROMReq);
const Hook forget_with_ports(HookEvent::kDeviceListRelease, freeUserOptionROMReq);

struct FileKeyword {
  std::string_view word;
  uint32_t region;
  uint32_t limit = UINT32_MAX;
  int too_large = kFirmwareBadHeader;
};

constexpr FileKeyword kFileKeywords[] = {
    {"all", kAllRegions},
    {"fw", region::kRiscFirmware, 256 * kKiB},
    {"fw2700", region::kRiscFirmware, 512 * kKiB},
    {"fw8300fc", region::kRiscFirmware, 512 * kKiB},
    {"fw2800", region::kRiscFirmware, 2560 * kKiB},
    {"fw8300fcoe", region::kFcoeFirmware, 512 * kKiB},
    {"boot", region::kBootCode, 256 * kKiB, kImageNotBootCode},
};

int FileRequest(const FileKeyword& keyword, const std::string& path) {
  if (path.size() > kMaxRequestPath) return kCannotOpenFile;
  const auto [status, size] = getFileSize(path);
  if (status != kOk) return status;
  if (size > keyword.limit) return keyword.too_large;

  const bool option_rom =
      keyword.region == kAllRegions && (size == 64 * kKiB || size == 128 * kKiB);
  request->region = option_rom ? kStandardOptionRom : keyword.region;
  request->file = path;
  request->file_size = size;
  return kOk;
}

}  // namespace

int addUserOptionROMRequest(std::string_view keyword, std::optional<std::string_view> value) {
  if (!request) request.emplace();
  if (SameWord(keyword, "all") && !value) {
    request->region = kAllRegions;
    return kOk;
  }
  for (const FileKeyword& row : kFileKeywords) {
    if (SameWord(keyword, row.word)) return FileRequest(row, std::string(value.value_or("")));
  }
  if (SameWord(keyword, "sp")) request->region = region::kSerdes;
  if (SameWord(keyword, "edc")) request->region = region::kEdcRequest;
  if (SameWord(keyword, "act") && value) request->activate = *value != "0";
  if (SameWord(keyword, "region") && value) request->region = TrimHexString(*value);
  return kOk;
}

OptionRomRequest* getUserOptionROMReq() { return request ? &*request : nullptr; }

void freeUserOptionROMReq() { request.reset(); }

uint32_t RequestedRegion() { return request ? request->region : kAllRegions; }

}  // namespace kavu
