/*
 * Reads and writes the load-balance policies of targets, either in the running driver by ioctl or
 * as items in the option text of a driver module. A stored read finds the module of the handle,
 * fetches its text and scans it into the caller's list. A stored write edits the fetched text in
 * memory, entry by entry, and hands it back once, after the last entry has succeeded. The two
 * functions for all policies work on text that the caller supplies.
 */
#include "failover/load_balance.h"

#include <bitset>
#include <cstdio>

#include "failover/config_module.h"
#include "failover/driver_ioctl.h"
#include "failover/items.h"
#include "failover/option_file.h"
#include "frame/format.h"
#include "frame/text.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr std::string_view kLbPrefix = "scsi-lbtype-";
constexpr std::string_view kKeyMarker = "-key";

// Keys number the targets of one type.
constexpr size_t kKeysPerType = 256;

// From `scsi-lbtype-2-key5-tgtname=` and hex digits come type 2 and the name that the digits
// spell. The key is not kept in the entry.
std::optional<FoLbPolicyEntry> ReadEntry(std::string_view item) {
  FoLbPolicyEntry entry{};
  const auto type = ItemNumberAfter(item, kLbPrefix);
  if (!type || !ReadItemValue(item, entry.target_name)) return std::nullopt;
  entry.type = *type;
  return entry;
}

// Other options share the text, so items without the prefix are skipped. A completed scan returns
// kFoNotFound even when it found entries; a malformed item, or one more than kRoom, ends it with
// kFoStoreError and leaves the entries read so far in the list.
template <size_t kRoom>
int cvfoapi_get_lbtype(FoLbPolicies<kRoom>& list, std::string_view text) {
  list.entry_count = 0;
  for (const std::string_view item : SplitItems(text)) {
    if (!Contains(item, kLbPrefix)) continue;
    const auto entry = ReadEntry(item);
    if (!entry || list.entry_count == kRoom) return kFoStoreError;
    list.entries[list.entry_count++] = *entry;
  }
  return kFoNotFound;
}

// The lowest key that the type does not use, or nothing when one of its items has no key.
std::optional<uint32_t> cvfoapi_get_lbtype_key(uint32_t type,
                                               std::span<const std::string_view> items) {
  const std::string prefix = std::string(kLbPrefix) + Format("%u", type);
  std::bitset<kKeysPerType> used;
  for (const std::string_view item : items) {
    if (!Contains(item, prefix)) continue;
    const auto key = ItemNumberAfter(item, kKeyMarker);
    if (!key) return std::nullopt;
    // A larger key lies outside the bitset, where set() would throw, and cannot clash with the
    // keys tried below.
    if (*key < kKeysPerType) used.set(*key);
  }
  // With keys 0, 1 and 3 in use, the result is 2.
  for (uint32_t key = 0; key < kKeysPerType; ++key) {
    if (!used[key]) return key;
  }
  std::printf("cvfoapi_get_lbtype_key: Exceeded max lb entries\n");
  return kKeysPerType;
}

// What follows an item of `text` and its terminator.
std::string_view TextAfter(std::string_view text, std::string_view item) {
  // `item` must be a view into `text` itself, since its place is worked out from the iterators.
  // The min() covers an item with nothing but separators behind it, where the search gives npos.
  const std::string_view rest = text.substr(item.end() - text.begin());
  return rest.substr(std::min(rest.find_first_not_of(kItemSeparators), rest.size()));
}

// Rewrites, adds or deletes the item of one target.
int cvfoapi_set_lbtype(const FoLbPolicyEntry& wanted, std::string& text) {
  // `items` and `rest` point into `text`, so the result is built apart and assigned last; a
  // failure leaves `text` as it was.
  const auto items = SplitItems(text);
  std::string result;
  std::string_view rest;
  std::optional<uint32_t> key;
  for (const std::string_view item : items) {
    if (Contains(item, kLbPrefix)) {
      const auto entry = ReadEntry(item);
      const auto old_key = ItemNumberAfter(item, kKeyMarker);
      if (!entry || !old_key) return kFoStoreError;
      if (entry->target_name == wanted.target_name) {
        // An unchanged type keeps its key; after a change of type, a key is sought among those of
        // the new one.
        if (entry->type == wanted.type) key = old_key;
        rest = TextAfter(text, item);
        break;
      }
    }
    result.append(item).append(kItemEnd);
  }

  if (wanted.type != kFoLbTypeNone) {
    if (!key) key = cvfoapi_get_lbtype_key(wanted.type, items);
    if (!key) return kFoStoreError;
    result += Format("scsi-lbtype-%u-key%u-tgtname=", wanted.type, *key);
    result.append(HexText(wanted.target_name)).append(kItemEnd);
  }
  // Trailing line ends are cut here and a single one is added below. When `rest` is empty, npos +
  // 1 is 0 and nothing is appended.
  result.append(rest.substr(0, rest.find_last_not_of("\r\n") + 1));
  text = result + '\n';
  return zdm::kOk;
}

// Entries set before a failing one stay in `text`, so a caller must drop the text unless the
// status is kOk.
template <size_t kRoom>
int SetItems(const FoLbPolicies<kRoom>& list, std::string& text) {
  if (list.entry_count > kRoom) return zdm::kInvalidParameter;
  for (const FoLbPolicyEntry& entry : std::span(list.entries).first(list.entry_count)) {
    if (const int status = cvfoapi_set_lbtype(entry, text)) return status;
  }
  return zdm::kOk;
}

// The driver module of an open handle.
int FindModule(zdm::Handle handle, std::string& module) {
  const auto instance = CheckedInstance(handle);
  if (!instance) return zdm::kDeviceNotFound;
  const zdm::ApiInstance* entry = FindApiInstance(*instance);
  if (!entry) return zdm::kInvalidParameter;
  module = ModuleOf(*entry);
  return zdm::kOk;
}

int GetStoredPolicies(zdm::Handle handle, FoLbPolicyList& list) {
  std::string module;
  if (const int status = FindModule(handle, module)) return status;
  const auto text = cvapi_get_opt_from_file(module);
  return text ? cvfoapi_get_lbtype(list, *text) : kFoStoreError;
}

int SetStoredPolicies(zdm::Handle handle, const FoLbPolicyList& list) {
  std::string module;
  if (const int status = FindModule(handle, module)) return status;
  auto text = cvapi_get_opt_from_file(module);
  // Unlike a read, a write does not fail when the file gives no text: it edits the values from
  // cvapi_get_opt_vals instead.
  if (!text) text = cvapi_get_opt_vals(module);
  if (!text) return kFoStoreError;
  if (const int status = SetItems(list, *text)) return status;
  return cvfoapi_set_data(module, *text, OptionsLine::kLeave);
}

// Names the handle's instance in a record for the driver.
bool AddressToDriver(zdm::Handle handle, FoLbPolicyList& record) {
  const auto instance = CheckedInstance(handle);
  if (instance) record.instance = *instance;
  return instance.has_value();
}

}  // namespace

int IZDFoGetLBPolicy(zdm::Handle handle, FoLbPolicyList& list, FoSource source) {
  if (source == FoSource::kLive) {
    // The instance goes into the caller's own list, which is also the buffer for the driver's
    // answer.
    if (!AddressToDriver(handle, list)) return zdm::kDeviceNotFound;
    return CvFailOverDeviceIoControl(handle, zdm::FoCommand::kGetLbPolicy, 0, {},
                                     ByteWriter::OfRecord(list));
  }
  StoreKind kind{};
  if (const int status = cvapi_hba_support_new_cfg_store(handle, kind)) return status;
  if (kind == StoreKind::kOptionText) return GetStoredPolicies(handle, list);
  std::printf("Get LB not supported\n");
  return zdm::kNotSupported;
}

int IZDFoSetLBPolicy(zdm::Handle handle, const FoLbPolicyList& list, FoSource source) {
  if (source == FoSource::kLive) {
    // The caller's list is const, so the instance is filled in on a copy.
    FoLbPolicyList request = list;
    if (!AddressToDriver(handle, request)) return zdm::kDeviceNotFound;
    return CvFailOverDeviceIoControl(handle, zdm::FoCommand::kSetLbPolicy, 0,
                                     ByteView::OfRecord(request), {});
  }
  StoreKind kind{};
  if (const int status = cvapi_hba_support_new_cfg_store(handle, kind)) return status;
  if (kind == StoreKind::kOptionText) return SetStoredPolicies(handle, list);
  std::printf("Set LB not supported\n");
  return zdm::kNotSupported;
}

int cvfoapi_get_all_lbtype(FoAllLbPolicies& all, std::string_view text) {
  return cvfoapi_get_lbtype(all, text);
}

int cvfoapi_set_all_lbtype(const FoAllLbPolicies& all, std::string& text) {
  // Each item is set by a scan, so they are gathered apart from the much longer target items.
  std::string items;
  // The scan sees the items gathered so far, so of two entries for one target the later replaces
  // the earlier.
  if (const int status = SetItems(all, items)) return status;
  if (items.empty()) return zdm::kOk;
  // The gathered items bring their own line feed, so the old one goes first to keep them on the
  // same line. Policy items already in `text` are not looked for: it must come without them, or a
  // target could be listed twice.
  if (text.ends_with('\n')) text.pop_back();
  text += items;
  return zdm::kOk;
}

}  // namespace kavu
