#include "failover/old_store.h"

#include "failover/config_module.h"
#include "failover/driver_ioctl.h"
#include "failover/failover_api.h"
#include "failover/option_text.h"
#include "failover/options_line.h"
#include "frame/format.h"
#include "zdm/status.h"

namespace kavu {
namespace {

int cvapi_get_data_from_old_line(std::string_view line, StoreAdapterTable& table) {
  if (HoldsNumericStore(line)) return kFoNumericStore;
  return cvapi_get_data_from_line(line, StoreKind::kOldLine, table);
}

// The line up to where its items go, which is directly after the store's parameter.
std::string LineHead(std::string_view line) {
  std::string head(WithoutNewline(line.substr(0, line.find(kAdapterItemPrefix))));
  const size_t parameter = head.find(kOldStoreParameter);
  if (parameter != head.npos) {
    const size_t end = head.find_first_of(" \t", parameter);
    if (end == head.npos) return head;
    // The store runs to the end of the line, so the parameter moves behind those that follow it.
    const std::string store = head.substr(parameter, end - parameter);
    head.erase(parameter, store.size() + 1);
    head.erase(head.find_last_not_of(" \t") + 1);
    return head + ' ' + store;
  }
  head.erase(head.find_last_not_of(" \t") + 1);
  return head.append(" ").append(kOldStoreParameter);
}

std::string cvapi_set_data_to_old_line(std::string_view line, const StoreAdapterTable& table) {
  return LineHead(line) + cvapi_set_data_to_line(table, StoreKind::kOldLine);
}

// Gives slot `number` to a port. Host numbers change between boots, so the port's items may lie
// in another slot, and this one may hold another port's; both sets are kept.
StoreAdapterSlot* ClaimSlot(StoreAdapterTable& table, size_t number, const Wwn& port_name) {
  StoreAdapterSlot& slot = table[number];
  if (slot.port_name == port_name) return &slot;
  StoreAdapterSlot* own = FindAdapterSlot(table, port_name);
  if (!own) {
    own = FindAdapterSlot(table, Wwn{});
    if (!own) return nullptr;
    *own = {.port_name = port_name};
  }
  std::swap(slot, *own);
  return &slot;
}

}  // namespace

int cvapi_get_old_persist_entry_list(const std::string& module, StoreAdapterTable& table) {
  std::string line;
  if (const int status = cvapi_get_optline_from_old_file(module, line)) return status;
  return line.empty() ? kFoNotFound : cvapi_get_data_from_old_line(line, table);
}

int cvapi_get_data_from_old_persist_store(uint32_t instance, FoLunDataList* luns,
                                          FoPortSummaryList* targets,
                                          const FoAdapterIdentity& identity) {
  const zdm::ApiInstance* entry = FindApiInstance(instance);
  if (!entry) return zdm::kInvalidParameter;
  if (luns) ByteWriter::OfRecord(*luns).Fill(0);
  if (targets) *targets = {};

  StoreAdapterTable table;
  const int status = cvapi_get_old_persist_entry_list(ModuleOf(*entry), table);
  if (status != zdm::kOk) return status == kFoNotFound ? zdm::kOk : kFoStoreError;
  if (const StoreAdapterSlot* adapter = FindAdapterSlot(table, identity.port_name)) {
    CopyToLists(*adapter, StoreKind::kOldLine, luns, targets);
  }
  return zdm::kOk;
}

int cvapi_set_data_to_old_persist_store(uint32_t instance, const FoAdapterIdentity& identity,
                                        const StoreUpdate& update) {
  const zdm::ApiInstance* entry = FindApiInstance(instance);
  if (!entry) return zdm::kInvalidParameter;
  const std::string module = ModuleOf(*entry);
  std::string line;
  StoreAdapterTable table;
  if (HostNumberOf(*entry) >= table.size() ||
      cvapi_get_optline_from_old_file(module, line) != zdm::kOk ||
      cvapi_get_data_from_old_line(line, table) != zdm::kOk) {
    return kFoStoreError;
  }
  if (line.empty())
    line = Format("\noptions %s ConfigRequired=1 cv2xopts=scsi-mxa", module.c_str());

  StoreAdapterSlot* adapter = ClaimSlot(table, HostNumberOf(*entry), identity.port_name);
  if (!adapter) return kFoStoreError;
  ReplaceTargets(*adapter, update);
  if (update.is_port_summary) cvapi_validate_portsummary_data(table);

  if (!CanRunDepmod()) return kFoStoreError;
  const int status = cvapi_set_optline_to_old_file(module, cvapi_set_data_to_old_line(line, table));
  const bool rebuilt = RunDepmod();
  return status != zdm::kOk || rebuilt ? status : kFoStoreError;
}

int cvapi_del_old_persist_entry(const std::string& module, EntryRemover remove, const Wwn& name,
                                bool& found) {
  found = false;
  OptionsFile file;
  if (ReadOptionsFile(OptionsSearch::kOldStore, file) != zdm::kOk) return kFoStoreError;
  for (std::string* line : ModuleLines(file, module)) {
    StoreAdapterTable table;
    const int status = cvapi_get_data_from_old_line(*line, table);
    if (status == kFoNumericStore) return status;
    if (status != zdm::kOk || !remove(table, name)) continue;
    *line = cvapi_set_data_to_old_line(*line, table);
    found = true;
  }
  return found ? WriteOptionsFile(file) : zdm::kInvalidParameter;
}

}  // namespace kavu
