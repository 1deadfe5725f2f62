#include "failover/text_store.h"

#include <cstdio>

#include "failover/config_module.h"
#include "failover/driver_ioctl.h"
#include "failover/load_balance.h"
#include "failover/option_file.h"
#include "failover/option_text.h"
#include "failover/options_line.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// The text that a save starts from. While the options line holds the old store, the file is stale.
std::string TextToUpdate(const std::string& module) {
  if (auto text = cvapi_get_opt_vals(module)) return *text;
  bool old_store = false;
  if (cvapi_read_old_conf_file(module, old_store) != zdm::kOk || old_store) return {};
  return cvapi_get_opt_from_file(module).value_or("");
}

StoreAdapterSlot* FindOrTakeSlot(StoreAdapterTable& table, const Wwn& port_name) {
  if (StoreAdapterSlot* known = FindAdapterSlot(table, port_name)) return known;
  StoreAdapterSlot* free_slot = FindAdapterSlot(table, Wwn{});
  if (free_slot) *free_slot = {};
  return free_slot;
}

}  // namespace

std::optional<std::string> ReadOptionText(const std::string& module) {
  if (auto text = cvapi_get_opt_vals(module)) return text;
  return cvapi_get_opt_from_file(module);
}

int RebuildOptionText(const StoreAdapterTable& table, std::string& text,
                      const char* no_memory_message) {
  const auto policies = NewFoRecord<FoAllLbPolicies>();
  if (!policies) {
    std::fputs(no_memory_message, stdout);
    return zdm::kNoMemory;
  }
  if (const int status = cvfoapi_get_all_lbtype(*policies, text); status != kFoNotFound) {
    return status;
  }
  text = cvapi_set_data_to_line(table, StoreKind::kOptionText);
  return cvfoapi_set_all_lbtype(*policies, text);
}

int FoGetDataFromPersistentStorage(uint32_t instance, FoLunDataList* luns,
                                   FoPortSummaryList* targets, const FoAdapterIdentity& identity) {
  const zdm::ApiInstance* entry = FindApiInstance(instance);
  if (!entry) return zdm::kInvalidParameter;
  const auto text = ReadOptionText(ModuleOf(*entry));
  if (!text) return kFoStoreError;

  // A damaged text still shows what precedes the damage.
  StoreAdapterSlot adapter;
  cvapi_get_data_from_line_for_wwpn(*text, adapter, identity.port_name);
  if (IsNamed(adapter.port_name)) CopyToLists(adapter, StoreKind::kOptionText, luns, targets);
  return zdm::kOk;
}

int FoSetDataToPersistentStorage(uint32_t instance, const FoAdapterIdentity& identity,
                                 const StoreUpdate& update) {
  const zdm::ApiInstance* entry = FindApiInstance(instance);
  if (!entry) return zdm::kInvalidParameter;
  const std::string module = ModuleOf(*entry);
  std::string text = TextToUpdate(module);
  StoreAdapterTable table;
  if (const int status = cvapi_get_data_from_line(text, StoreKind::kOptionText, table)) {
    return status;
  }

  StoreAdapterSlot* adapter = FindOrTakeSlot(table, entry->port_name);
  if (!adapter) return zdm::kNoMemory;
  adapter->port_name = identity.port_name;
  MergeTargets(*adapter, update);
  if (update.is_port_summary) cvapi_validate_portsummary_data(table);

  if (const int status = RebuildOptionText(table, text, kSaveOutOfMemory)) return status;
  if (!CanRunDepmod()) return kFoStoreError;
  const int status = cvfoapi_set_data(module, text, OptionsLine::kMark);
  const bool rebuilt = RunDepmod();
  return status != zdm::kOk || rebuilt ? status : kFoStoreError;
}

}  // namespace kavu
