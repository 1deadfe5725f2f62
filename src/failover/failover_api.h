// The failover API: the driver's failover functions, live or in its option store.
// Results are statuses of the device API, or an errno value when an ioctl itself fails.
#pragma once

#include <cstdint>
#include <span>

#include "failover/records.h"
#include "zdm/status.h"

namespace kavu {

// Where a call reads or writes: the running driver, or the store it loads at the next start.
enum class FoSource { kLive, kPersistent };

// What three statuses of the device API mean as results of the persistent calls.
inline constexpr int kFoNotFound = zdm::kFailed;              // also the end of a completed scan
inline constexpr int kFoNumericStore = zdm::kOldStoreFormat;  // the store has the old numeric form
inline constexpr int kFoStoreError = zdm::kNoData;  // unreadable, malformed or not written
inline constexpr int kFoStoreRefused =
    zdm::kAccessDenied;  // another user could change a file of it

// What IZDFoGetFoCapability reports.
inline constexpr uint32_t kFoCapabilityNone = 0x30000002;
inline constexpr uint32_t kFoCapabilityTargetLevel = 0x30000003;
inline constexpr uint32_t kFoCapabilityLunLevel = 0x30000004;

// The API's version number. Its text goes to `text`, cut to fit and terminated.
uint32_t IZDFoGetApiVersion(std::span<char> text);
// The failover level of a port; kFoCapabilityNone for a bad handle.
int IZDFoGetFoCapability(zdm::Handle handle, uint32_t& capability);
int IZDFoGetFoDriverVersion(zdm::Handle handle, FoDriverVersionInfo& info);

int IZDFoGetSysParams(zdm::Handle handle, FoSysParams& params);
int IZDFoSetSysParams(zdm::Handle handle, const FoSysParams& params);

// The paths to a device, and the path on which each of its LUNs is visible.
int IZDFoGetPaths(zdm::Handle handle, const FoPathAddress& address, FoPathInfo& info);
int IZDFoSetCurrentPath(zdm::Handle handle, const FoPathAddress& address);

int IZDFoGetStatistics(zdm::Handle handle, uint32_t instance, FoStatistics& statistics);
int IZDFoResetStatistics(zdm::Handle handle, uint32_t instance);

// The LUN flags of a port's targets. Pass a zeroed list: a read fills only what it finds.
int IZDFoGetLunData(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
                    FoLunDataList& list, FoSource source);
// A persistent write drops the stored targets that the list lacks.
int IZDFoSetLunData(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
                    const FoLunDataList& list, FoSource source);

// The names, ids and control bytes of a port's targets, read and written like the LUN flags.
int IZDFoGetTargetData(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
                       FoPortSummaryList& list, FoSource source);
int IZDFoSetTargetData(zdm::Handle handle, uint32_t instance, const FoAdapterIdentity& identity,
                       const FoPortSummaryList& list, FoSource source);

// Names found in the stores of all driver modules, followed by zero names.
using FoAdapterNames = std::array<Wwn, kFoMaxAdapters>;
using FoTargetNames = std::array<Wwn, kFoMaxTargets>;

// The port names of the stored adapters.
int IZDFoGetPersistentDeviceEntryList(FoAdapterNames& names);
// The node names of the stored targets, each once.
int IZDFoGetPersistentTargetEntryList(FoTargetNames& names);
// Removes an adapter port from every store. An invalid parameter when none holds it.
int IZDFoDeletePersistentDeviceEntry(const Wwn& port_name);
// Removes a target from every stored adapter. An invalid parameter when none holds it.
int IZDFoDeletePersistentTargetEntry(const Wwn& node_name);

}  // namespace kavu
