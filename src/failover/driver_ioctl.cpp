#include "failover/driver_ioctl.h"

#include <cerrno>

#include "zdm/device.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// With this driver status the detail word is the result.
constexpr uint32_t kDriverStatusInDetail = 15;

// The result for each other driver status. One that is not listed is a success.
constexpr struct {
  uint32_t driver_status;
  int result;
} kDriverStatuses[] = {
    {1, zdm::kNotSupported},    {2, zdm::kBusy},
    {3, zdm::kPending},         {4, zdm::kSuspended},
    {5, zdm::kRetryPending},    {6, zdm::kInvalidParameter},
    {7, zdm::kDataOverrun},     {8, zdm::kDataUnderrun},
    {9, zdm::kDeviceNotFound},  {10, zdm::kCopyError},
    {11, zdm::kMailboxError},   {12, zdm::kUnknownStatus},
    {13, zdm::kHbaNotReady},    {14, zdm::kInvalidVirtualPort},
    {16, zdm::kBufferTooSmall}, {20, zdm::kUnsupportedFeature},
};

// The option text came with 6.6.0 build 9. Build 0 is the release, which follows its builds.
constexpr std::array<uint8_t, 4> kFirstOptionTextBuild = {6, 6, 0, 9};
constexpr std::array<uint8_t, 4> kFirstOptionTextRelease = {6, 6, 0, 0};

int ResultOf(const zdm::ExtIoctl& block) {
  if (block.status == kDriverStatusInDetail) return static_cast<int>(block.detail);
  for (const auto& row : kDriverStatuses) {
    if (row.driver_status == block.status) return row.result;
  }
  return zdm::kOk;
}

uint32_t NumberOf(const zdm::ApiInstance& entry) { return &entry - api_priv_data; }

// The result of a question about the store that failed. The statuses with which a persistent read
// says that nothing is stored would make its callers take the store for empty.
int StoreQueryFailure(int status) {
  return status == zdm::kNoData || status == zdm::kOldStoreFormat ? zdm::kFailed : status;
}

}  // namespace

zdm::ApiInstance* FindApiInstance(uint32_t instance) {
  return instance < zdm::kApiInstances ? &api_priv_data[instance] : nullptr;
}

zdm::ApiInstance* FindApiInstanceByHandle(zdm::Handle handle) {
  uint32_t instance = 0;
  return cvapi_get_api_inst_by_handle(handle, &instance) == 0 ? FindApiInstance(instance) : nullptr;
}

bool IsPastApiInstances(zdm::Handle handle) {
  uint32_t instance = 0;
  return cvapi_get_api_inst_by_handle(handle, &instance) == 0 && !FindApiInstance(instance);
}

std::optional<uint16_t> CheckedInstance(zdm::Handle handle) {
  uint16_t instance = 0;
  if (check_handle(handle, &instance) != 0) return std::nullopt;
  return instance;
}

int CvFailOverDeviceIoControl(zdm::Handle handle, zdm::FoCommand command, uint16_t subcode,
                              ByteView input, ByteWriter output) {
  const auto instance = CheckedInstance(handle);
  if (!instance) return zdm::kDeviceNotFound;
  if (HasLibrarySwitch(zdm::kInstanceNoFailover)) return zdm::kNotSupported;
  const zdm::ApiInstance* entry = FindApiInstance(*instance);
  if (!entry) return zdm::kInvalidParameter;

  zdm::ExtIoctl block{};
  const auto fill =
      entry->flags & zdm::kInstanceNewIoctl ? cvapi_init_ext_ioctl_n : cvapi_init_ext_ioctl_o;
  if (fill(subcode, 0, input.data(), input.size(), output.data(), output.size(), *instance,
           &block) != 0) {
    return zdm::kInvalidParameter;
  }
  errno = 0;
  if (zdm_ioctl(entry->descriptor, command, &block, *instance) != 0) return errno ? errno : EIO;
  return ResultOf(block);
}

int cvapi_hba_support_new_cfg_store(zdm::Handle handle, StoreKind& kind) {
  uint32_t instance = 0;
  if (const int status = cvapi_get_api_inst_by_handle(handle, &instance)) {
    return StoreQueryFailure(status);
  }
  zdm::ApiInstance* entry = FindApiInstance(instance);
  if (!entry) return zdm::kInvalidParameter;
  kind = StoreKind::kOptionText;
  if (entry->flags & zdm::kInstanceOptionText) return zdm::kOk;

  // A driver that does not know the question is older than the option text.
  zdm::DriverSpecifics info{};
  uint32_t driver_status = 0;
  if (const int status =
          cvapi_get_driver_specifics(entry->descriptor, instance, &info, &driver_status)) {
    return StoreQueryFailure(status);
  }
  if (driver_status != 0 ||
      (info.version < kFirstOptionTextBuild && info.version != kFirstOptionTextRelease)) {
    kind = StoreKind::kOldLine;
    return zdm::kOk;
  }
  entry->flags |= zdm::kInstanceOptionText;
  return zdm::kOk;
}

int cvapi_drvr_support_new_cfg_store(std::string_view module, bool& loaded, StoreKind& kind) {
  loaded = false;
  kind = StoreKind::kOldLine;
  int status = zdm::kOk;
  for (const zdm::ApiInstance& entry : std::span(api_priv_data).first(zdm::kApiInstances - 1)) {
    if (!entry.in_use) break;
    if (ModuleOf(entry) != module) continue;
    loaded = true;
    if (entry.open_handle != 0) return cvapi_hba_support_new_cfg_store(entry.open_handle, kind);

    zdm::Handle handle = 0;
    status = StoreQueryFailure(ZDOpenDevice(NumberOf(entry), &handle));
    if (status != zdm::kOk) continue;  // another port of the module may answer
    status = cvapi_hba_support_new_cfg_store(handle, kind);
    ZDCloseDevice(handle);
    return status;
  }
  return status;
}

}  // namespace kavu
