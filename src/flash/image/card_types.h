// The card-type lists of an image layout table, and which components are meant for which adapter.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "flash/image/layout_table.h"
#include "frame/bytes.h"

namespace kavu {

// The list of every adapter that the file serves. The other card types are single bits.
inline constexpr uint16_t kCommonCardType = 0;
// What the searches answer for an adapter that no list holds.
inline constexpr uint16_t kNoCardType = 0xFFFF;

struct ILTCardTypeEntry {
  uint16_t vendor_id = 0;
  uint16_t device_id = 0;
  uint16_t ssvid = 0;
  uint16_t ssdid = 0;
};

struct ILTCardTypeList {
  uint16_t card_type = 0;
  std::vector<ILTCardTypeEntry> entries;
};

// All the lists in order; nothing if any part of them lies past the buffer.
std::optional<std::vector<ILTCardTypeList>> ReadCardTypeLists(ByteView table);
// The number of lists that the table claims.
uint16_t ILT_CardType_Header_GetNumOfCardTypeList(ByteView table);
// One of the lists.
std::optional<ILTCardTypeList> ILT_CardTypeList_GetCardTypeListByIndex(ByteView table,
                                                                       size_t index);

// Whether an entry names the adapter. In Glennor and R7N entries a subsystem id of 0xFFFF is any.
bool ILT_CardTypeList_CompareSignature(const ILTCardTypeEntry& entry, uint16_t ssdid,
                                       uint16_t ssvid);
// The same without the wildcard.
bool ILT_KesraCardTypeList_CompareSignature(const ILTCardTypeEntry& entry, uint16_t ssdid,
                                            uint16_t ssvid);

// Whether a common list holds the adapter.
bool ILT_CardTypeList_SearchSignatureInDefaultCardList(ByteView table, uint16_t ssdid,
                                                       uint16_t ssvid);
// The card type of the first list that holds the adapter, or kNoCardType. The common list counts
// only when there is no other. The Kesra form serves the later generations too.
uint16_t ILT_CardTypeList_GetMyCardTypeFromCardList(ByteView table, uint16_t ssdid, uint16_t ssvid);
uint16_t ILT_R7NCardTypeList_GetMyCardTypeFromCardList(ByteView table, uint16_t ssdid,
                                                       uint16_t ssvid);
uint16_t ILT_KesraCardTypeList_GetMyCardTypeFromCardList(ByteView table, uint16_t ssdid,
                                                         uint16_t ssvid);

// Clears the swap bit of a card-type mask.
void ResetSwapBit(uint16_t& mask);
// Whether an entry's mask is 0 or shares a bit with the card type, the swap bit aside.
bool CardTypeComapre(uint16_t mask, uint16_t card_type);
// Whether an entry is for every chip revision or for the adapter's.
constexpr bool HwRevComapre(uint16_t adapter_revision, uint16_t entry_revision) {
  return entry_revision == 0 || entry_revision == adapter_revision;
}

// The component entries for a card type and, if one is given, a chip revision.
std::vector<ILTRegionEntry> EntriesForAdapter(ByteView table, uint16_t card_type,
                                              std::optional<uint16_t> chip_revision = {});
// How many there are. For kNoCardType only those meant for every card type count.
int HowManyImagesForCardType(ByteView table, uint16_t card_type);
int HowManyImagesForCardTypeGeneric(ByteView table, uint16_t card_type, uint16_t chip_revision);

}  // namespace kavu
