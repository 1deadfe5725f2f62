#include "failover/failover_api.h"

#include <algorithm>

#include "failover/driver_ioctl.h"
#include "failover/old_store.h"
#include "failover/store_files.h"
#include "failover/text_store.h"
#include "frame/format.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// One byte each for major, minor, sub-version and build.
constexpr long kApiMajor = 3;
constexpr long kApiMinor = 0;
constexpr long kApiSubVersion = 1;
constexpr long kApiBuild = 9;
constexpr uint32_t kApiVersion =
    kApiMajor << 24 | kApiMinor << 16 | kApiSubVersion << 8 | kApiBuild;

constexpr size_t kVersionReplySize = 100;
constexpr size_t kGetPathsRequestSize = 40;
constexpr size_t kPathsReplyExtra = 7228;  // all but the byte for each LUN

// The fields of FoSysParams that are exchanged with the driver.
constexpr struct {
  size_t offset, size;
} kSysParamFields[] = {{0, 7}, {8, 8}, {32, 3}, {36, 6}, {44, 16}};

// How each type of address goes into a path request.
constexpr struct {
  FoAddressType type;
  uint16_t request_type;
  size_t size;
} kAddressForms[] = {
    {FoAddressType::kNodeName, 1, sizeof(Wwn)},
    {FoAddressType::kPortName, 2, sizeof(Wwn)},
    {FoAddressType::kPortId, 3, sizeof(PortId)},
    {FoAddressType::kWordPair, 5, 2 * sizeof(uint16_t)},
};

// The driver's records are sized by the LUNs it handles: all of them with the large-LUN switch,
// else these.
constexpr size_t kUsualFlaggedLuns = 2048;
constexpr size_t kUsualMappedLuns = 256;

struct DriverLimits {
  size_t flagged_luns;  // in LUN data
  size_t mapped_luns;   // in path and target data

  size_t LunRecordAt(size_t slot) const {
    return sizeof(zdm::FoLunHeader) + slot * (sizeof(zdm::FoLunRecord) + flagged_luns);
  }
  size_t TargetRecordAt(size_t slot) const {
    return slot * (sizeof(zdm::FoTargetRecord) + mapped_luns / 8);
  }
};

DriverLimits Limits() {
  if (HasLibrarySwitch(zdm::kInstanceLargeLuns)) return {kFoMaxLuns, kFoMaxLuns};
  return {.flagged_luns = kUsualFlaggedLuns, .mapped_luns = kUsualMappedLuns};
}

template <typename Record>
Record RecordAt(ByteView bytes, size_t offset) {
  Record record{};
  ByteWriter::OfRecord(record).Put(0, bytes.Clip(offset, sizeof record));
  return record;
}

int Send(zdm::Handle handle, zdm::FoCommand command, ByteView input, ByteWriter output = {}) {
  return CvFailOverDeviceIoControl(handle, command, 0, input, output);
}

// Sends a request that begins with a header naming the instance's host.
int SendToHost(zdm::Handle handle, zdm::FoCommand command, uint32_t instance, ByteWriter request,
               ByteWriter reply = {}) {
  const zdm::ApiInstance* entry = FindApiInstance(instance);
  if (!entry) return zdm::kInvalidParameter;
  request.PutU8(offsetof(zdm::FoRequestHeader, host_number), HostNumberOf(*entry));
  return Send(handle, command, request, reply);
}

// The same for a request that is only that header.
int AskHost(zdm::Handle handle, zdm::FoCommand command, uint32_t instance, ByteWriter reply = {}) {
  zdm::FoRequestHeader request{};
  return SendToHost(handle, command, instance, ByteWriter::OfRecord(request), reply);
}

void CopySysParams(const FoSysParams& from, FoSysParams& to) {
  for (const auto& [offset, size] : kSysParamFields) {
    ByteWriter::OfRecord(to).Put(offset, ByteView::OfRecord(from).Clip(offset, size));
  }
}

zdm::FoRequestHeader PathRequest(const FoPathAddress& address) {
  zdm::FoRequestHeader request{.lun = address.lun};
  for (const auto& form : kAddressForms) {
    if (form.type != address.type) continue;
    request.address_type = form.request_type;
    std::copy_n(address.address.begin(), form.size, request.address.begin());
  }
  return request;
}

int GetLiveLunData(zdm::Handle handle, uint32_t instance, FoLunDataList& list) {
  const DriverLimits limits = Limits();
  auto reply = Buffer::Allocate(limits.LunRecordAt(kFoMaxTargets));
  if (!reply) return zdm::kNoMemory;
  if (const int status = AskHost(handle, zdm::FoCommand::kGetLunData, instance, *reply))
    return status;

  const auto header = RecordAt<zdm::FoLunHeader>(*reply, 0);
  list.driver_word = header.driver_word;
  list.entry_count = std::min<size_t>(header.entry_count, kFoMaxTargets);
  for (size_t slot = 0; slot < list.entry_count; ++slot) {
    const size_t offset = limits.LunRecordAt(slot);
    const auto record = RecordAt<zdm::FoLunRecord>(*reply, offset);
    FoLunDataEntry& entry = list.entries[slot];
    entry.node_name = record.node_name;
    entry.port_name = record.port_name;
    entry.device_index = record.device_index;
    entry.target_id = record.target_id;
    ByteWriter(entry.luns).Put(0, reply->view().Clip(offset + sizeof record, limits.flagged_luns));
  }
  return zdm::kOk;
}

int SetLiveLunData(zdm::Handle handle, uint32_t instance, const FoLunDataList& list) {
  const DriverLimits limits = Limits();
  auto request = Buffer::Allocate(sizeof(zdm::FoRequestHeader) + limits.LunRecordAt(kFoMaxTargets));
  if (!request) return zdm::kNoMemory;

  const ByteWriter block = request->writer().Clip(sizeof(zdm::FoRequestHeader));
  block.Put(0, ByteView::OfRecord(zdm::FoLunHeader{list.driver_word, list.entry_count}));
  for (size_t slot = 0; slot < kFoMaxTargets; ++slot) {
    const FoLunDataEntry& entry = list.entries[slot];
    const zdm::FoLunRecord record{.node_name = entry.node_name, .port_name = entry.port_name};
    const size_t offset = limits.LunRecordAt(slot);
    block.Put(offset, ByteView::OfRecord(record));
    block.Put(offset + sizeof record, ByteView(entry.luns).Clip(0, limits.flagged_luns));
  }
  return SendToHost(handle, zdm::FoCommand::kSetLunData, instance, *request);
}

int GetLiveTargetData(zdm::Handle handle, uint32_t instance, FoPortSummaryList& list) {
  const DriverLimits limits = Limits();
  auto reply = Buffer::Allocate(limits.TargetRecordAt(kFoMaxTargets));
  if (!reply) return zdm::kNoMemory;
  if (const int status = AskHost(handle, zdm::FoCommand::kGetTargetData, instance, *reply)) {
    return status;
  }

  list.entry_count = 0;
  for (size_t slot = 0; slot < kFoMaxTargets; ++slot) {
    const auto record = RecordAt<zdm::FoTargetRecord>(*reply, limits.TargetRecordAt(slot));
    FoPortSummaryEntry& entry = list.entries[slot];
    entry.device_index = record.device_index;
    entry.target_id = record.target_id;
    entry.control = record.control;
    entry.port_id = record.port_id;
    entry.node_name = record.node_name;
    entry.port_name = record.port_name;
    if (IsNamed(entry.port_name)) ++list.entry_count;
  }
  return zdm::kOk;
}

int SetLiveTargetData(zdm::Handle handle, uint32_t instance, const FoPortSummaryList& list) {
  const DriverLimits limits = Limits();
  auto request =
      Buffer::Allocate(sizeof(zdm::FoRequestHeader) + limits.TargetRecordAt(kFoMaxTargets));
  if (!request) return zdm::kNoMemory;

  const ByteWriter block = request->writer().Clip(sizeof(zdm::FoRequestHeader));
  for (size_t slot = 0; slot < kFoMaxTargets; ++slot) {
    const FoPortSummaryEntry& entry = list.entries[slot];
    const zdm::FoTargetRecord record{.node_name = entry.node_name,
                                     .port_id = entry.port_id,
                                     .control = entry.control,
                                     .port_name = entry.port_name};
    block.Put(limits.TargetRecordAt(slot), ByteView::OfRecord(record));
  }
  return SendToHost(handle, zdm::FoCommand::kSetTargetData, instance, *request);
}

int GetStored(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
              FoLunDataList* luns, FoPortSummaryList* targets) {
  // Not even the part before the damage: nothing of it is read.
  if (!IsStoreTrusted()) return kFoStoreRefused;
  StoreKind kind{};
  if (const int status = cvapi_hba_support_new_cfg_store(handle, kind)) return status;
  return kind == StoreKind::kOptionText
             ? FoGetDataFromPersistentStorage(instance, luns, targets, identity)
             : cvapi_get_data_from_old_persist_store(instance, luns, targets, identity);
}

int SetStored(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
              const StoreUpdate& update) {
  if (!IsStoreTrusted()) return kFoStoreRefused;
  StoreKind kind{};
  if (const int status = cvapi_hba_support_new_cfg_store(handle, kind)) return status;
  return kind == StoreKind::kOptionText
             ? FoSetDataToPersistentStorage(instance, identity, update)
             : cvapi_set_data_to_old_persist_store(instance, identity, update);
}

}  // namespace

uint32_t IZDFoGetApiVersion(std::span<char> text) {
  if (!text.empty()) {
    const std::string version =
        Format("%ld.%ld.%ld build%ld", kApiMajor, kApiMinor, kApiSubVersion, kApiBuild);
    text[version.copy(text.data(), text.size() - 1)] = '\0';
  }
  return kApiVersion;
}

int IZDFoGetFoCapability(zdm::Handle handle, uint32_t& capability) {
  capability = kFoCapabilityNone;
  const auto instance = CheckedInstance(handle);
  if (!instance) return zdm::kInvalidHandle;
  const zdm::ApiInstance* entry = FindApiInstance(*instance);
  if (!entry) return zdm::kInvalidParameter;
  if (entry->failover_flags & zdm::kLunLevelFailover) capability = kFoCapabilityLunLevel;
  return zdm::kOk;
}

int IZDFoGetFoDriverVersion(zdm::Handle handle, FoDriverVersionInfo& info) {
  std::array<uint8_t, kVersionReplySize> reply{};
  if (const int status = Send(handle, zdm::FoCommand::kGetDriverVersion, {}, reply)) return status;
  info = RecordAt<FoDriverVersionInfo>(reply, 0);
  return zdm::kOk;
}

int IZDFoGetSysParams(zdm::Handle handle, FoSysParams& params) {
  FoSysParams reply{};
  const int status = Send(handle, zdm::FoCommand::kGetSysParams, {}, ByteWriter::OfRecord(reply));
  if (status == zdm::kOk) CopySysParams(reply, params);
  return status;
}

int IZDFoSetSysParams(zdm::Handle handle, const FoSysParams& params) {
  FoSysParams request{};
  CopySysParams(params, request);
  return Send(handle, zdm::FoCommand::kSetSysParams, ByteView::OfRecord(request));
}

int IZDFoGetPaths(zdm::Handle handle, const FoPathAddress& address, FoPathInfo& info) {
  const size_t luns = Limits().mapped_luns;
  auto reply = Buffer::Allocate(luns + kPathsReplyExtra);
  if (!reply) return zdm::kNoMemory;
  std::array<uint8_t, kGetPathsRequestSize> request{};
  ByteWriter(request).Put(0, ByteView::OfRecord(PathRequest(address)));
  if (const int status =
          SendToHost(handle, zdm::FoCommand::kGetPaths, address.instance, request, *reply)) {
    return status;
  }

  const auto header = RecordAt<zdm::FoPathsHeader>(*reply, 0);
  info.instance = address.instance;
  info.first_count = header.first_count;
  info.second_count = header.second_count;
  ByteWriter(info.lun_paths).Put(0, reply->view().Clip(sizeof header, luns));
  info.paths = RecordAt<decltype(info.paths)>(*reply, sizeof header + luns);
  return zdm::kOk;
}

int IZDFoSetCurrentPath(zdm::Handle handle, const FoPathAddress& address) {
  zdm::FoRequestHeader request = PathRequest(address);
  request.path_selector = address.path_selector;
  return SendToHost(handle, zdm::FoCommand::kSetCurrentPath, address.instance,
                    ByteWriter::OfRecord(request));
}

int IZDFoGetStatistics(zdm::Handle handle, uint32_t instance, FoStatistics& statistics) {
  FoStatistics reply{};
  const int status = AskHost(handle, zdm::FoCommand::kGetStatistics, instance, reply);
  if (status == zdm::kOk) statistics = reply;
  return status;
}

int IZDFoResetStatistics(zdm::Handle handle, uint32_t instance) {
  return AskHost(handle, zdm::FoCommand::kResetStatistics, instance);
}

int IZDFoGetLunData(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
                    FoLunDataList& list, FoSource source) {
  if (HasLibrarySwitch(zdm::kInstanceNoFailover)) return zdm::kNotSupported;
  if (source == FoSource::kLive) return GetLiveLunData(handle, instance, list);
  return GetStored(handle, instance, identity, &list, nullptr);
}

int IZDFoSetLunData(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
                    const FoLunDataList& list, FoSource source) {
  if (source == FoSource::kLive) return SetLiveLunData(handle, instance, list);
  return SetStored(handle, instance, identity, StoreUpdate::Of(list));
}

int IZDFoGetTargetData(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
                       FoPortSummaryList& list, FoSource source) {
  if (HasLibrarySwitch(zdm::kInstanceNoFailover)) return zdm::kNotSupported;
  if (source == FoSource::kLive) return GetLiveTargetData(handle, instance, list);
  return GetStored(handle, instance, identity, nullptr, &list);
}

int IZDFoSetTargetData(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
                       const FoPortSummaryList& list, FoSource source) {
  if (source == FoSource::kLive) return SetLiveTargetData(handle, instance, list);
  return SetStored(handle, instance, identity, StoreUpdate::Of(list));
}

}  // namespace kavu
