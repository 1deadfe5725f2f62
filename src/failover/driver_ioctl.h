// The device library's instances, the one road to the failover ioctls, and the choice of store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "failover/store_table.h"
#include "frame/bytes.h"
#include "zdm/failover.h"

namespace kavu {

// The entry of an instance number, or null for a number beyond the table.
zdm::ApiInstance* FindApiInstance(uint32_t instance);
// The entry of an open handle, or null.
zdm::ApiInstance* FindApiInstanceByHandle(zdm::Handle handle);
// Whether the library numbers the handle's instance past its table, of which the driver keeps no
// store: such a port can have no bindings, LUN masks or options of its own.
bool IsPastApiInstances(zdm::Handle handle);
// The instance number of an open handle, by the library's handle check.
std::optional<uint16_t> CheckedInstance(zdm::Handle handle);

// The driver module of an instance, which names its store.
inline std::string ModuleOf(const zdm::ApiInstance& entry) { return FieldText(entry.module_name); }
// The host number as requests and the old store have it.
inline uint8_t HostNumberOf(const zdm::ApiInstance& entry) { return entry.host_number & UINT8_MAX; }

// Whether one of the library-wide zdm::kInstance* switches is on.
inline bool HasLibrarySwitch(uint32_t flag) { return (api_priv_data[0].flags & flag) != 0; }

// Sends one failover ioctl. The reply lands in `output` whatever the result.
int CvFailOverDeviceIoControl(zdm::Handle handle, zdm::FoCommand command, uint16_t subcode,
                              ByteView input, ByteWriter output);

// Which store the port's driver keeps its data in: the option text, or its options line. When the
// library cannot tell, the result is the status of the call that failed, and neither store may be
// read or written for the port.
int cvapi_hba_support_new_cfg_store(zdm::Handle handle, StoreKind& kind);
// The same for a module. `loaded` tells whether any port uses it; a module without one has the
// old store.
int cvapi_drvr_support_new_cfg_store(std::string_view module, bool& loaded, StoreKind& kind);

}  // namespace kavu
