#include "flash/image/card_types.h"

#include <algorithm>
#include <utility>

#include "flash/image/pci_functions.h"
#include "frame/log.h"

namespace kavu {
namespace {

// The section and each list have a head of this size, and so has each entry.
constexpr size_t kRecordSize = 8;
constexpr size_t kListEntryCount = 2;
constexpr size_t kEntryDeviceId = 2;
constexpr size_t kEntrySsvid = 4;
constexpr size_t kEntrySsdid = 6;

constexpr uint16_t kAnySubsystemId = 0xFFFF;
constexpr uint16_t kSwapBit = 0x8000;

ILTCardTypeEntry DecodeEntry(ByteView entry) {
  return {.vendor_id = *entry.U16(0),
          .device_id = *entry.U16(kEntryDeviceId),
          .ssvid = *entry.U16(kEntrySsvid),
          .ssdid = *entry.U16(kEntrySsdid)};
}

std::vector<ILTCardTypeList> ListsOf(ByteView table) {
  return ReadCardTypeLists(table).value_or(std::vector<ILTCardTypeList>{});
}

// The entry's device id if the chip is the maker's, else 0.
uint16_t MakersDevice(const ILTCardTypeEntry& entry) {
  return entry.vendor_id == zdm::pci::kVendor ? entry.device_id : 0;
}

bool TakesWildcards(const ILTCardTypeEntry& entry) {
  const uint16_t device = MakersDevice(entry);
  return device == kFirstCnaNicFunction || device == kFirstCnaFcoeFunction ||
         device == kR7NNicFunction || device == kR7NFcoeFunction;
}

const char* KindOf(const ILTCardTypeEntry& entry) {
  switch (MakersDevice(entry)) {
    case kKesraNicFunction:
    case kKesraFcoeFunction:
      return "Kesra CNA ";
    case kKesraFcFunction:
      return "Kesra FC ";
    case kPavonFcoeFunction:
      return "Pavon CNA ";
    default:
      return "";
  }
}

using EntryTest = bool (*)(const ILTCardTypeEntry&, uint16_t ssdid, uint16_t ssvid);

uint16_t FindCardType(const char* name, EntryTest matches, ByteView table, uint16_t ssdid,
                      uint16_t ssvid) {
  const auto found = [name](uint16_t card_type) {
    Trace("%s: returns with card type=%x", name, static_cast<int16_t>(card_type));
    return card_type;
  };
  const auto lists = ListsOf(table);
  Trace("%s: numberOfCardType=%zx", name, lists.size());
  for (size_t i = 0; i < lists.size(); ++i) {
    const auto& [card_type, entries] = lists[i];
    if (card_type == kCommonCardType && lists.size() != 1) continue;
    Trace("%s: i=%zx list->noEntriesInList=%zx", name, i, entries.size());
    for (size_t entry = 0; entry < entries.size(); ++entry) {
      Trace("%s: CardType=%x Entry=%zx", name, card_type, entry);
      if (matches(entries[entry], ssdid, ssvid)) return found(card_type);
    }
  }
  return found(kNoCardType);
}

// The counters take a card type with its top bit set for "none found".
uint16_t CountedCardType(uint16_t card_type) {
  return (card_type & kSwapBit) != 0 ? kCommonCardType : card_type;
}

}  // namespace

std::optional<std::vector<ILTCardTypeList>> ReadCardTypeLists(ByteView table) {
  ByteView rest = table.Clip(ILT_CardType_Header_GetCardListHeader(table));
  const auto next_record = [&rest] {
    return std::exchange(rest, rest.Clip(kRecordSize)).Slice(0, kRecordSize);
  };

  const auto section = next_record();
  if (!section) return std::nullopt;
  std::vector<ILTCardTypeList> lists;
  while (lists.size() < *section->U16(0)) {
    const auto head = next_record();
    if (!head) return std::nullopt;
    ILTCardTypeList& list = lists.emplace_back(ILTCardTypeList{.card_type = *head->U16(0)});
    while (list.entries.size() < *head->U16(kListEntryCount)) {
      const auto entry = next_record();
      if (!entry) return std::nullopt;
      list.entries.push_back(DecodeEntry(*entry));
    }
  }
  return lists;
}

uint16_t ILT_CardType_Header_GetNumOfCardTypeList(ByteView table) {
  return table.U16(ILT_CardType_Header_GetCardListHeader(table)).value_or(0);
}

std::optional<ILTCardTypeList> ILT_CardTypeList_GetCardTypeListByIndex(ByteView table,
                                                                       size_t index) {
  auto lists = ListsOf(table);
  if (index >= lists.size()) return std::nullopt;
  return std::move(lists[index]);
}

bool ILT_CardTypeList_CompareSignature(const ILTCardTypeEntry& entry, uint16_t ssdid,
                                       uint16_t ssvid) {
  const auto same = [&entry](uint16_t listed, uint16_t own) {
    return listed == own || (listed == kAnySubsystemId && TakesWildcards(entry));
  };
  return same(entry.ssdid, ssdid) && same(entry.ssvid, ssvid);
}

bool ILT_KesraCardTypeList_CompareSignature(const ILTCardTypeEntry& entry, uint16_t ssdid,
                                            uint16_t ssvid) {
  if (entry.ssdid != ssdid || entry.ssvid != ssvid) return false;
  Trace("ILT_KesraCardTypeList_CompareSignature: Found matching %scard type", KindOf(entry));
  return true;
}

bool ILT_CardTypeList_SearchSignatureInDefaultCardList(ByteView table, uint16_t ssdid,
                                                       uint16_t ssvid) {
  for (const ILTCardTypeList& list : ListsOf(table)) {
    if (list.card_type != kCommonCardType) continue;
    for (const ILTCardTypeEntry& entry : list.entries) {
      if (ILT_CardTypeList_CompareSignature(entry, ssdid, ssvid)) return true;
    }
  }
  return false;
}

uint16_t ILT_CardTypeList_GetMyCardTypeFromCardList(ByteView table, uint16_t ssdid,
                                                    uint16_t ssvid) {
  return FindCardType(__func__, ILT_CardTypeList_CompareSignature, table, ssdid, ssvid);
}

uint16_t ILT_R7NCardTypeList_GetMyCardTypeFromCardList(ByteView table, uint16_t ssdid,
                                                       uint16_t ssvid) {
  return FindCardType(__func__, ILT_CardTypeList_CompareSignature, table, ssdid, ssvid);
}

uint16_t ILT_KesraCardTypeList_GetMyCardTypeFromCardList(ByteView table, uint16_t ssdid,
                                                         uint16_t ssvid) {
  return FindCardType(__func__, ILT_KesraCardTypeList_CompareSignature, table, ssdid, ssvid);
}

void ResetSwapBit(uint16_t& mask) { mask &= ~kSwapBit; }

bool CardTypeComapre(uint16_t mask, uint16_t card_type) {
  ResetSwapBit(mask);
  ResetSwapBit(card_type);
  if (mask == 0 || (mask & card_type) != 0) return true;
  Trace("CardTypeComapre: %d vs %d failed", mask, card_type);
  return false;
}

std::vector<ILTRegionEntry> EntriesForAdapter(ByteView table, uint16_t card_type,
                                              std::optional<uint16_t> chip_revision) {
  auto entries = ILTComponentEntries(table);
  std::erase_if(entries, [&](const ILTRegionEntry& entry) {
    return !CardTypeComapre(entry.card_types, card_type) ||
           (chip_revision && !HwRevComapre(*chip_revision, entry.chip_revision));
  });
  return entries;
}

int HowManyImagesForCardType(ByteView table, uint16_t card_type) {
  card_type = CountedCardType(card_type);
  Trace("HowManyImagesForCardType: for cardtype %d", card_type);
  const int count = std::ssize(EntriesForAdapter(table, card_type));
  Trace("HowManyImagesForCardType: %d images for cardtype %d", count, card_type);
  return count;
}

int HowManyImagesForCardTypeGeneric(ByteView table, uint16_t card_type, uint16_t chip_revision) {
  card_type = CountedCardType(card_type);
  Trace("HowManyImagesForCardTypeGeneric: Enter...");
  const int count = std::ssize(EntriesForAdapter(table, card_type, chip_revision));
  Trace("HowManyImagesForCardTypeGeneric: Found %d images for cardtype %d", count, card_type);
  return count;
}

}  // namespace kavu
