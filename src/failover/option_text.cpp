#include "failover/option_text.h"

#include <charconv>

#include "failover/driver_ioctl.h"
#include "failover/failover_api.h"
#include "failover/items.h"
#include "frame/format.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using Items = std::span<const std::string_view>;

// A block of LUNs as one big-endian number, whose bit n is the block's LUN n.
constexpr size_t kLunsPerMask = 256;
using LunMask = std::array<uint8_t, kLunsPerMask / 8>;

// A LUN flag and the items that carry it.
struct MaskKind {
  std::string_view first_key;  // of the first block
  std::string_view block_key;  // of the others, followed by "-" and their first LUN
  uint8_t flag;
  bool marks_set;  // whether a mask's bit stands for the flag set or for the flag clear
};
constexpr MaskKind kPreferred = {"-preferred", "-lun_preferred", kFoLunPreferred, true};
constexpr MaskKind kDisabled = {"-lun-disabled", "-lun_disabled", kFoLunEnabled, false};

size_t MaskByte(size_t lun) { return sizeof(LunMask) - 1 - lun / 8; }
uint8_t MaskBit(size_t lun) { return 1 << lun % 8; }

void Mark(const MaskKind& kind, bool marked, uint8_t& flags) {
  flags = marked == kind.marks_set ? flags | kind.flag : flags & ~kind.flag;
}

LunMask MaskOf(const MaskKind& kind, const FoLunFlags& luns, size_t first_lun) {
  LunMask mask{};
  const uint8_t* flags = &luns[first_lun];
  for (size_t lun = 0; lun < kLunsPerMask; ++lun) {
    if (((flags[lun] & kind.flag) != 0) == kind.marks_set) mask[MaskByte(lun)] |= MaskBit(lun);
  }
  return mask;
}

bool ReadMask(std::string_view item, const MaskKind& kind, size_t first_lun, FoLunFlags& luns) {
  LunMask mask;
  if (first_lun > kFoMaxLuns - kLunsPerMask || !ReadItemValue(item, mask)) return false;
  uint8_t* flags = &luns[first_lun];
  for (size_t lun = 0; lun < kLunsPerMask; ++lun) {
    const bool marked = mask[MaskByte(lun)] & MaskBit(lun);
    // A disabled mask never enables a LUN that another item disabled.
    if (marked || kind.marks_set) Mark(kind, marked, flags[lun]);
  }
  return true;
}

// Decimal LUN numbers with any one character between them.
bool ReadLunList(std::string_view item, const MaskKind& kind, FoLunFlags& luns) {
  const auto list = ItemPartAfter(item, "=");
  if (!list) return false;
  for (const char* next = list->begin(); next != list->end();) {
    size_t lun = kFoMaxLuns;
    const char* end = std::from_chars(next, list->end(), lun).ptr;
    if (lun < kFoMaxLuns) Mark(kind, true, luns[lun]);
    next = end == list->end() ? end : end + 1;
  }
  return true;
}

// An item with a block key, which in the old store may also be a list of LUNs.
bool ReadBlock(std::string_view item, const MaskKind& kind, StoreKind store, FoLunFlags& luns) {
  const auto first_lun = ItemNumberAfter(item, std::string(kind.block_key) + "-");
  if (store == StoreKind::kOldLine) {
    LunMask mask;
    const bool is_mask = first_lun && ReadItemValue(item, mask) &&
                         ItemPartAfter(item, "=")->size() == PlainHexLength(mask.size());
    if (!is_mask) return ReadLunList(item, kind, luns);
  }
  return first_lun > 0u && ReadMask(item, kind, *first_lun, luns);
}

// Reads one item into the target at `slot`. The control item closes a target.
bool cvapi_get_dev_data_from_token(std::string_view item, StoreKind store,
                                   StoreAdapterSlot& adapter, size_t& slot) {
  const auto target_id = ItemNumberAfter(item, "-tgt", 1);
  const auto device_index = ItemNumberAfter(item, "-di", 1);
  if (!target_id || !device_index || *target_id > UINT8_MAX || *device_index > UINT8_MAX ||
      slot >= kFoMaxTargets) {
    return false;
  }
  if (slot == adapter.targets.size()) adapter.targets.emplace_back(PresetLunFlags(store));
  auto& [summary, luns] = adapter.targets[slot];
  summary.target_id = *target_id;
  summary.device_index = *device_index;

  if (Contains(item, "-node")) {
    if (adapter.entry_count == kFoMaxTargets || !ReadItemValue(item, summary.node_name)) {
      return false;
    }
    ++adapter.entry_count;
    return true;
  }
  if (Contains(item, "-port")) return ReadItemValue(item, summary.port_name);
  if (Contains(item, "-pid")) return ReadItemValue(item, summary.port_id);
  for (const MaskKind& kind : {kPreferred, kDisabled}) {
    if (Contains(item, kind.first_key)) return ReadMask(item, kind, 0, luns);
    if (Contains(item, kind.block_key)) return ReadBlock(item, kind, store, luns);
  }
  if (Contains(item, "-control")) {
    ++slot;
    return ReadItemValue(item, ByteWriter::OfRecord(summary.control));
  }
  return true;
}

// Reads adapter `number`: its port item, and the target items that follow it. With `wanted`,
// port items that name another port are passed over.
bool ReadAdapter(Items items, int number, StoreKind store, StoreAdapterSlot& adapter,
                 const Wwn* wanted = nullptr) {
  const std::string port_key = Format("scsi-mxa%d-adapter-port", number);
  const std::string target_key = Format("scsi-mxa%d-tgt-", number);
  bool found = false;
  size_t slot = 0;
  for (const std::string_view item : items) {
    if (found) {
      if (!Contains(item, target_key) || !Contains(item, "-di")) continue;
      if (!cvapi_get_dev_data_from_token(item, store, adapter, slot)) return false;
    } else if (Contains(item, port_key)) {
      Wwn port_name;
      if (!ReadItemValue(item, port_name)) return false;
      found = !wanted || port_name == *wanted;
      if (found) adapter = {.port_name = port_name};
    }
  }
  return true;
}

// The adapter and target items of a text, each from its key on: in an options line the first
// is joined to the name of the parameter.
std::vector<std::string_view> AdapterItems(std::string_view text) {
  std::vector<std::string_view> items;
  for (const std::string_view item : SplitItems(text)) {
    const size_t key = item.find(kAdapterItemPrefix);
    if (key != item.npos) items.push_back(item.substr(key));
  }
  return items;
}

bool IsNumericText(std::string_view text) { return !text.empty() && IsDigit(text.front()); }

void AppendItem(std::string& text, const std::string& key, ByteView value) {
  text.append(key).append("=").append(HexText(value)).append(kItemEnd);
}

void AppendMasks(std::string& text, const std::string& prefix, const MaskKind& kind,
                 const FoLunFlags& luns, bool with_empty_masks) {
  for (size_t first_lun = 0; first_lun < kFoMaxLuns; first_lun += kLunsPerMask) {
    const LunMask mask = MaskOf(kind, luns, first_lun);
    if (mask == LunMask{} && !with_empty_masks) continue;
    const std::string key = first_lun == 0
                                ? std::string(kind.first_key)
                                : std::string(kind.block_key) + Format("-%zu", first_lun);
    AppendItem(text, prefix + key, mask);
  }
}

// The driver numbers its ports as the keys number the adapters.
bool TakesPreferredMasks(int number, StoreKind store) {
  const zdm::ApiInstance& entry = api_priv_data[number];
  const uint32_t flags = store == StoreKind::kOldLine ? UINT32_MAX : zdm::kLunLevelFailover;
  return entry.in_use && (entry.failover_flags & flags);
}

void AppendTarget(std::string& text, int number, const StoredTarget& target, StoreKind store) {
  const auto& [summary, luns] = target;
  const std::string prefix =
      Format("scsi-mxa%d-tgt-%d-di-%d", number, summary.target_id, summary.device_index);
  AppendItem(text, prefix + "-node", summary.node_name);
  AppendItem(text, prefix + "-port", summary.port_name);
  if (summary.port_id != PortId{}) AppendItem(text, prefix + "-pid", summary.port_id);
  if (TakesPreferredMasks(number, store) && !(summary.control & kFoControlUnconfigured)) {
    AppendMasks(text, prefix, kPreferred, luns, !HasLibrarySwitch(zdm::kInstanceSparseMasks));
  }
  AppendMasks(text, prefix, kDisabled, luns, false);
  AppendItem(text, prefix + "-control", ByteView::OfRecord(summary.control));
}

}  // namespace

int cvapi_get_data_from_line(std::string_view text, StoreKind kind, StoreAdapterTable& table) {
  if (kind == StoreKind::kOptionText && IsNumericText(text)) return kFoNumericStore;
  const auto items = AdapterItems(text);
  for (size_t number = 0; number < table.size(); ++number) {
    if (!ReadAdapter(items, number, kind, table[number])) return kFoStoreError;
  }
  return zdm::kOk;
}

int cvapi_get_data_from_line_for_wwpn(std::string_view text, StoreAdapterSlot& adapter,
                                      const Wwn& port_name) {
  if (IsNumericText(text)) return kFoNumericStore;
  const auto items = AdapterItems(text);
  for (size_t number = 0; number < kFoMaxAdapters && !IsNamed(adapter.port_name); ++number) {
    if (!ReadAdapter(items, number, StoreKind::kOptionText, adapter, &port_name)) {
      return kFoStoreError;
    }
  }
  return zdm::kOk;
}

std::string cvapi_set_data_to_line(const StoreAdapterTable& table, StoreKind kind) {
  std::string text;
  for (int number = 0; number < std::ssize(table); ++number) {
    const StoreAdapterSlot& adapter = table[number];
    if (!IsNamed(adapter.port_name)) continue;
    AppendItem(text, Format("scsi-mxa%d-adapter-port", number), adapter.port_name);
    for (const StoredTarget& target : adapter.targets) {
      if (IsNamed(target.summary.port_name)) AppendTarget(text, number, target, kind);
    }
  }
  return text + '\n';
}

}  // namespace kavu
