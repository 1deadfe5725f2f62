// The road by which an NVRAM image reaches the adapter.
//
// Writers edit an image of their own. The current copy in the record changes only once the adapter
// has taken the new one. Afterwards IsNoRebootRequired tells whether the change is in effect.
#pragma once

#include <functional>
#include <string>

#include "adapter/region_restore.h"
#include "inventory/records.h"
#include "nvram/preserve.h"

namespace kavu {

// Preserves what must survive, stores the image, has the firmware reload it and reads it back.
// 0; the API's status when preserving fails; 82 when the store or a later step does;
// kWrittenNotVerified when the image was written but could not be read back, after the store or
// after the reload; 81 when the port's NVRAM was not read before, or a variable that is kept
// cannot be read from it. After a damaged image or a failed switch to its copy, the image read
// before is written back; after a failed reload the new one stays.
int updateNVRam(DeviceRecord& port, NvramCopy image, Preserve preserve = Preserve::kIdentity,
                bool reload = true);

// The same, telling also whether the adapter took the image, whatever came after.
struct NvramUpdate {
  int result = 0;
  bool stored = false;
  // After a failure, what the adapter holds: whether the image read before is back, or what else.
  InForce in_force;
};
NvramUpdate UpdateNvramImage(DeviceRecord& port, NvramCopy image, Preserve preserve, bool reload);
// The same in two halves, for a writer that must read all it needs before its own first write:
// the first checks that both copies were read and preserves into `image` what must survive, with
// nothing written (0, 81, or the API's status); the second stores, reloads and reads back an image
// that the first made.
int PrepareNvramImage(const DeviceRecord& port, NvramCopy& image, Preserve preserve);
NvramUpdate StorePreparedNvramImage(DeviceRecord& port, NvramCopy image, bool reload);

// Stores and reloads an image as it is. 0, 82, kWrittenNotVerified, or the status of a failed
// reload. After an image that read back damaged, `in_force` says whether the old one is back.
int StoreNvramUnchanged(DeviceRecord& port, NvramCopy image, std::string& in_force);

// Reads the port's NVRAM afresh, edits it and hands it to updateNVRam. 0; 81 when it, or a
// variable that the image takes from it, cannot be read; 82 when it cannot be written;
// kWrittenNotVerified; or a result of `edit` other than 0, with nothing written.
int ChangeNvram(const char* caller, DeviceRecord& port,
                const std::function<int(ByteWriter image)>& edit);
// The same; when the image reads back damaged, the NVRAM as it was read is written back once, and
// `in_force` says which settings the adapter then holds.
int ChangeNvram(const char* caller, DeviceRecord& port,
                const std::function<int(ByteWriter image)>& edit, std::string& in_force);

// What a change of a part of the NVRAM needs before its first write: both copies read in this run
// (else 81), and the current one, whose other bytes it keeps, sealed (else 35). An image written
// whole, from a file or the defaults, needs neither, and repairs a damaged copy.
int RequireNvramToEdit(const char* caller, DeviceRecord& port);

// Renews the current copy after a write. Returns the API's status.
int PostVerifyHBAParameter(DeviceRecord& port);

}  // namespace kavu
