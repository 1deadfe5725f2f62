// The entry lists and deletions that span the stores of all driver modules.

#include <algorithm>

#include "failover/config_module.h"
#include "failover/driver_ioctl.h"
#include "failover/failover_api.h"
#include "failover/old_store.h"
#include "failover/option_file.h"
#include "failover/option_text.h"
#include "failover/store_files.h"
#include "failover/text_store.h"
#include "zdm/status.h"

namespace kavu {
namespace {

struct ModuleStore {
  std::string module;
  StoreKind kind = StoreKind::kOldLine;
  std::string text;  // of an option text store
  StoreAdapterTable table;
  int parse_status = zdm::kOk;
};

// Parses the store of each loaded module that has one. A numeric old store fails them all, and so
// does a module whose store cannot be told.
int ReadStores(std::vector<ModuleStore>& stores) {
  for (const char* module : kSupportedModules) {
    ModuleStore store{.module = module};
    bool loaded = false;
    StoreKind kind{};
    if (const int status = cvapi_drvr_support_new_cfg_store(module, loaded, kind)) return status;
    if (loaded && kind == StoreKind::kOptionText) {
      const auto text = ReadOptionText(module);
      if (!text) continue;
      store.kind = StoreKind::kOptionText;
      store.text = *text;
      store.parse_status = cvapi_get_data_from_line(store.text, store.kind, store.table);
    } else if (loaded) {
      store.parse_status = cvapi_get_old_persist_entry_list(module, store.table);
      if (store.parse_status == kFoNumericStore) return kFoStoreError;
      if (store.parse_status != zdm::kOk) store.table = {};
    } else {
      continue;
    }
    stores.push_back(std::move(store));
  }
  return zdm::kOk;
}

template <typename Visitor>
int ForEachStoredAdapter(Visitor visit) {
  std::vector<ModuleStore> stores;
  if (const int status = ReadStores(stores)) return status;
  for (const ModuleStore& store : stores) {
    for (const StoreAdapterSlot& adapter : store.table) {
      if (IsNamed(adapter.port_name)) visit(adapter);
    }
  }
  return zdm::kOk;
}

void AddUniqueTargetToPersistentList(const Wwn& name, FoTargetNames& names, size_t& count) {
  const auto end = names.begin() + count;
  if (count < names.size() && std::find(names.begin(), end, name) == end) names[count++] = name;
}

int DeleteFromOldStore(const ModuleStore& store, EntryRemover remove, const Wwn& name,
                       bool& deleted) {
  bool found = false;
  const int status = cvapi_del_old_persist_entry(store.module, remove, name, found);
  deleted |= found;
  const bool failed = status == kFoNumericStore || (found && status != zdm::kOk);
  return failed ? kFoStoreError : zdm::kOk;
}

int DeleteEntry(EntryRemover remove, const Wwn& name, const char* no_memory_message) {
  std::vector<ModuleStore> stores;
  if (const int status = ReadStores(stores)) return status;

  // Every new text is built before the first is written.
  std::vector<const ModuleStore*> to_write;
  for (ModuleStore& store : stores) {
    if (store.kind == StoreKind::kOptionText) {
      if (store.parse_status != zdm::kOk) return store.parse_status;
      if (!remove(store.table, name)) continue;
      if (const int status = RebuildOptionText(store.table, store.text, no_memory_message)) {
        return status;
      }
    }
    to_write.push_back(&store);
  }

  if (!to_write.empty() && !CanRunDepmod()) return kFoStoreError;
  // A module whose write fails puts back the modules written before it.
  StoreUpdateScope update;
  bool deleted = false;
  for (const ModuleStore* store : to_write) {
    const bool is_text = store->kind == StoreKind::kOptionText;
    const int status = is_text ? cvfoapi_set_data(store->module, store->text, OptionsLine::kLeave)
                               : DeleteFromOldStore(*store, remove, name, deleted);
    if (status != zdm::kOk) return status;
    deleted |= is_text;
  }
  if (!deleted) {
    update.Keep();
    return zdm::kInvalidParameter;
  }
  // The modules stay as they were when their dependency lists cannot be rebuilt.
  if (!RunDepmod()) return kFoStoreError;
  update.Keep();
  return zdm::kOk;
}

}  // namespace

int IZDFoGetPersistentDeviceEntryList(FoAdapterNames& names) {
  names = {};
  size_t count = 0;
  return ForEachStoredAdapter([&](const StoreAdapterSlot& adapter) {
    if (count < names.size()) names[count++] = adapter.port_name;
  });
}

int IZDFoGetPersistentTargetEntryList(FoTargetNames& names) {
  names = {};
  size_t count = 0;
  return ForEachStoredAdapter([&](const StoreAdapterSlot& adapter) {
    for (const StoredTarget& target : adapter.targets) {
      const Wwn& name = target.summary.node_name;
      if (IsNamed(name)) AddUniqueTargetToPersistentList(name, names, count);
    }
  });
}

int IZDFoDeletePersistentDeviceEntry(const Wwn& port_name) {
  return DeleteEntry(RemoveAdapter, port_name,
                     " FoDeletePersistentDeviceEntry:Out of Memory: LBtype will fail\n");
}

int IZDFoDeletePersistentTargetEntry(const Wwn& node_name) {
  return DeleteEntry(RemoveTarget, node_name, kSaveOutOfMemory);
}

}  // namespace kavu
