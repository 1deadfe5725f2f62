// The option text store: an adapter's targets and LUN flags, merged into the module's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "failover/store_table.h"

namespace kavu {

// The text that the driver would load or, failing that, its copy in /etc.
std::optional<std::string> ReadOptionText(const std::string& module);

// Makes `text` the table's items followed by the load-balance items that it had.
// `no_memory_message` is printed when there is no room to keep those.
int RebuildOptionText(const StoreAdapterTable& table, std::string& text,
                      const char* no_memory_message);

// The message of a save that could not keep the load-balance items.
inline constexpr char kSaveOutOfMemory[] =
    "FoSetDataToPersistentStorage: Out of Memory: LBType will fail\n";

// Fills each list that is not null. They are left alone when the adapter has no items.
int FoGetDataFromPersistentStorage(uint32_t instance, FoLunDataList* luns,
                                   FoPortSummaryList* targets, const FoAdapterIdentity& identity);

// Merges one list into the store. A failure leaves every file as it was.
int FoSetDataToPersistentStorage(uint32_t instance, const FoAdapterIdentity& identity,
                                 const StoreUpdate& update);

}  // namespace kavu
