// The configuration tables as they leave the factory: those of the templates, with the card's ids.
#include "sim/flash.h"

namespace sim {
namespace {

using namespace zdm::region;

constexpr size_t kWord = 4;
constexpr size_t kIdSize = 2;
constexpr size_t kSerdesEntriesOffset = 8;
constexpr uint64_t kFewSerdesEntries = 16;
constexpr size_t kSerdesPartEnd = 0xEE00;  // its checksum also covers the unused entries

// A sparse picture of one table: its size, and only what differs from zero. MakeTable includes the
// images as initializers of an array of this type, so the order of the members matters.
struct TableImage {
  struct Word {
    size_t offset;
    uint32_t value;
  };
  // Covers the bytes from `start` up to but not including `end`. All three count from the start of
  // the table, and `offset` must not lie before `start`.
  struct Checksum {
    size_t offset;
    size_t start;
    size_t end;
  };

  std::string_view name;
  size_t size;
  std::vector<Word> words;  // the others are zero
  std::vector<size_t> ids;  // where a subsystem vendor id and device id lie
  std::vector<Checksum> checksums;
};

Bytes MakeTable(const Card& card, std::string_view name) {
  const TableImage images[] = {
#include "sim/table_images.inc"
  };
  // The name must match an image, because the result is used at once.
  const TableImage& image = *std::ranges::find(images, name, &TableImage::name);
  Bytes table(image.size);
  for (const auto& [offset, value] : image.words) PutLittle(table, offset, kWord, value);
  for (const size_t offset : image.ids) {
    PutLittle(table, offset, kIdSize, card.subsystem_vendor_id);
    PutLittle(table, offset + kIdSize, kIdSize, card.subsystem_device_id);
  }
  // Checksums come last because they may cover the ids just written. They are sealed in list
  // order, so one that covers another must follow it. Seal sees only a copy of the range: with
  // start 0x100 and offset 0x1FC it gets 0xFC.
  for (const auto& [offset, start, end] : image.checksums) {
    Bytes part(table.begin() + start, table.begin() + end);
    Seal(part, offset - start, kWord);
    Put(table, start, part);
  }
  return table;
}

Bytes MakePreload(const Card& card, uint32_t) {
  switch (card.chip.family) {
    case Family::k8G:
      return MakeTable(card, "fwarea.dat");
    case Family::kGlennor:
      // A "revision" in the description takes precedence over the chip's own.
      return MakeTable(card, card.spec["revision"].Number(card.chip.revision) == 1
                                 ? "glennor_fwarea_a0.dat"
                                 : "glennor_fwarea.dat");
    case Family::kKesra:
      return MakeTable(card, "fwarea83.dat");
    case Family::kZolt:
      return MakeTable(card, "fwa28xx.dat");
    default:
      return MakeTable(card, "pfwa27xx.dat");
  }
}

// "flash"."serdes_entries" gives its length.
Bytes MakeSerdesTable(const Card& card, uint32_t) {
  // Twenty entries, for example, take the 32-entry image, and the exact number 20 is then written
  // into its header.
  const uint64_t entries = card.spec["flash"]["serdes_entries"].Number(kFewSerdesEntries);
  Bytes table =
      MakeTable(card, entries > kFewSerdesEntries ? "serdes_table_32.dat" : "serdes_table.dat");
  PutLittle(table, kSerdesEntriesOffset, sizeof(uint16_t), entries);
  return table;
}

Bytes MakeFcBoardConfig(const Card& card, uint32_t) {
  // Depends on the order of the Family enumerators: those before kFenno use the older table.
  if (card.chip.family < Family::kFenno) return MakeTable(card, "serdes_table_kesra.dat");
  Bytes table = MakeTable(card, card.chip.family == Family::kZolt ? "fbc28xx.dat" : "fbc27xx.dat");
  // The length is set only now, because MakeTable works out the checksums over ranges of the whole
  // image.
  table.resize(kSerdesPartEnd);
  return table;
}

Bytes MakeMpiConfig(const Card& card, uint32_t) { return MakeTable(card, "mpicfg1.dat"); }

Bytes MakeDcbxSection(const Card& card, uint32_t) {
  return MakeTable(card, card.chip.family == Family::kR7n ? "r7ncfg1.dat" : "kesracfg1.dat");
}

const FactoryContents kPreloadContents({kFirmwarePreload}, MakePreload);
const FactoryContents kSerdesContents({kSerdes}, MakeSerdesTable);
const FactoryContents kBoardConfigContents({kFcBoardConfig}, MakeFcBoardConfig);
const FactoryContents kMpiConfigContents({kMpiConfig}, MakeMpiConfig);
// The four regions share one function that ignores its second argument, so all of them start out
// with the same bytes.
const FactoryContents kDcbxContents({kDcbx0, kDcbx1, kDcbx2, kDcbx3}, MakeDcbxSection);

}  // namespace
}  // namespace sim
