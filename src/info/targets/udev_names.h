// The lasting device names that udev gives to LUNs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;
struct LunRecord;
struct TargetRecord;

inline constexpr int kNoMatchingTarget = 116;
inline constexpr int kUdevLunNotFound = 135;
inline constexpr int kUdevQueryFailed = 341;
inline constexpr int kUdevSetFailed = 342;
inline constexpr int kUdevDeleteFailed = 343;
inline constexpr int kUdevKernelUnsupported = 345;
inline constexpr int kUdevLunUnsupported = 346;
inline constexpr int kUdevNameNotFound = 347;
inline constexpr int kUdevNameExists = 348;

// Why the host cannot keep names; the result is 0 when it can.
Outcome UdevSupport();
// The same, reported.
int CheckUdevOSSupport();
// Array controllers have no block device to name.
bool IsSupportedUDevLunType(const LunRecord& lun);
// The refusal of such a LUN, or of a namespace.
Outcome UnsupportedUdevLun(uint16_t target_id, uint16_t lun_id);

// All names of a LUN in one text, which is empty when it has none. 0, or the driver's status.
int GetUdevLunName(const DeviceRecord& port, uint16_t target_id, uint16_t lun_id,
                   std::string& names);

// The name list: names that LUNs have now.
struct UdevNameEntry {
  uint16_t target_id;
  uint16_t lun_id;
  std::string name;
};
const std::vector<UdevNameEntry>& GetUdevNameList();
// Appends the names of such a text. 347 when it holds none.
int BuildUDevNameList(uint16_t target_id, uint16_t lun_id, std::string_view names);
void PrintUdevNameList();
// 348 when the list has the name in any case, else 0.
int CheckDuplicateExistingUdevNames(std::string_view name);
void FreeUdevNameList();

// The table of all LUNs of a port.
int DisplayLinuxUDevLunNamePerHBA(DeviceRecord& port);
// These three use up the requests of udev_requests.h. Only the first request for `name` deletes.
int DisplayUDevPersistentLunName(const DeviceRecord& port);
int SetUDevPersistentLunName(const DeviceRecord& port);
int DeleteUDevPersistentLunName(const DeviceRecord& port, const std::string& name);
// Adds one name without a request, and without looking for duplicates.
int SetLinuxLunUDevNamePerHBA(const DeviceRecord& port, uint16_t target_id, uint16_t lun_id,
                              const std::string& name);

// Text: a LUN's brief block and its names. 116 without a target and 118 without a LUN.
int DisplayPersistentNamesForSpecificLun(const DeviceRecord& port, const TargetRecord* target,
                                         const LunRecord* lun);
// XML: the element of one LUN, and the document of a port.
void XML_EmitOnlyThisLunUdevInfo(const DeviceRecord& port, const TargetRecord& target,
                                 const LunRecord& lun);
int XML_EmitUdevLunInfo(const DeviceRecord& port);

}  // namespace kavu
