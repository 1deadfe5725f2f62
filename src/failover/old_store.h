// The store of drivers before 6.6.0: the items follow "cv2xopts=" in the module's options line.
#pragma once

#include <string>

#include "failover/store_table.h"

namespace kavu {

// Parses the module's line; kFoNotFound when the options file has none.
int cvapi_get_old_persist_entry_list(const std::string& module, StoreAdapterTable& table);

// Clears each list that is not null, and fills it when the adapter has items.
int cvapi_get_data_from_old_persist_store(uint32_t instance, FoLunDataList* luns,
                                          FoPortSummaryList* targets,
                                          const FoAdapterIdentity& identity);

// Replaces one of the adapter's lists, under the adapter number that is its host number.
int cvapi_set_data_to_old_persist_store(uint32_t instance, const FoAdapterIdentity& identity,
                                        const StoreUpdate& update);

// RemoveAdapter or RemoveTarget.
using EntryRemover = bool (*)(StoreAdapterTable& table, const Wwn& name);

// Removes an entry from the module's lines. `found` tells whether one held it, also when the
// file could then not be written; when none did, the result is an invalid parameter.
int cvapi_del_old_persist_entry(const std::string& module, EntryRemover remove, const Wwn& name,
                                bool& found);

}  // namespace kavu
