/*
 * Builds multiboot images: a layout table followed by the components that its entries point to.
 * Multiboot copies a generation's defaults out of FamilyOf into a MultibootImage, which the caller
 * may then change. Build turns that into bytes: MakeTable reserves the whole table first, each
 * component is appended at an aligned offset and entered in the table, and SealTable sums the
 * table last. Components without bytes of their own come from MakeComponent, so they follow the
 * version and device that the image has at that moment.
 */
#include "support/images/multiboot.h"

#include <algorithm>

#include "zdm/pci_ids.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::pci;
using namespace zdm::region;

// The table's header takes as much room as one entry, so entry i starts at 32 + 32 * i.
constexpr size_t kEntrySize = 32;
constexpr size_t kAlignment = 256;

// What sets one generation apart. The ids nic, iscsi and fcoe are those that the boot code of
// these functions is built for, and 0 stands where the generation has none.
struct Family {
  std::vector<Board> boards;  // the first is the one that boot code is built for
  std::vector<ImageComponent> components;
  uint32_t firmware_support = 0;
  uint16_t nic = 0;
  uint16_t iscsi = 0;
  uint16_t fcoe = 0;
};

// In the order of Generation.
const Family& FamilyOf(Generation generation) {
  constexpr Version kBoot = {3, 70};
  constexpr Version kNicBoot = {2, 10};
  constexpr Version kIscsiBoot = {1, 40};
  // Indexed by the enum's value, so a new Generation needs its row at the same position.
  // Components listed without a version take the default of ImageComponent, 1.2.3.4. The table is
  // built once and shared, which is why Multiboot copies from it.
  static const Family families[] = {
      {.boards = {{kKtr8001, 0x017B}},
       .components = {{kNicBootCode, kNicBoot},
                      {kMpiConfig, {1, 4, 2}},
                      {kEdcFirmware, {2, 0, 1}},
                      {kNicMpiFirmware, {1, 40, 3}},
                      {kBootCode, kBoot},
                      {kRiscFirmware, {5, 9, 1}}},
       .firmware_support = 0x08,
       .nic = kKtr8000},
      {.boards = {{kKtr8021, 0x0207}},
       .components = {{kBootCode, kBoot},
                      {kIscsiBootCode, kIscsiBoot},
                      {kNicBootCode, kNicBoot},
                      {kCrbInit, {4, 0, 1}},
                      {kBootLoader, {4, 0, 2}},
                      {kPegTune, {4, 0, 3}},
                      {.region = kR7nB0Firmware, .version = {4, 7, 83}, .chip_revision = 0x54},
                      {.region = kNicFirmware, .version = {4, 21, 1}, .chip_revision = 0x58}},
       .nic = kKtr8020,
       .iscsi = kKtr8022},
      {.boards = {{kKtr2031, 0x0249}, {kKtr8031, 0x0243}},
       .components = {{kBootCode, kBoot},
                      {kNicBootCode, kNicBoot},
                      {kFcoeBootCode, {3, 60}},
                      {kIscsiBootCode, kIscsiBoot},
                      {kCrbInit, {5, 0, 1}},
                      {kBootLoader, {5, 0, 2}},
                      {kPegTune, {5, 0, 3}},
                      {kFcoeFirmware, {8, 9, 1}},
                      {kRiscFirmware, {8, 9, 1}},
                      {kNicFirmware, {5, 8, 4}}},
       .firmware_support = 0x20,
       .nic = kKtr8030,
       .iscsi = kKtr8032,
       .fcoe = kKtr8031},
      {.boards = {{kKtr8044, 0x0245}},
       .components = {{kNicBootCode, kNicBoot},
                      {kFcoeBootCode, {3, 60}},
                      {kIscsiBootCode, kIscsiBoot},
                      {kCrbInit, {6, 0, 1}},
                      {kBootLoader, {6, 0, 2}},
                      {kPegTune, {6, 0, 3}},
                      {kResetSequence},
                      {kMiniDumpTemplates},
                      {kFcoeFirmware, {8, 9, 1}},
                      {kNicFirmware, {6, 2, 4}}},
       .firmware_support = 0x20,
       .nic = kKtr8040,
       .iscsi = kKtr8042,
       .fcoe = kKtr8044},
      {.boards = {{kKtr2261, 0x0299}, {kKtr2071, 0x0283}},
       .components = {{kSignature},
                      {kMpiFirmware, {1, 3, 20}},
                      {kExtendedMpiFirmware, {1, 3, 20}},
                      {kPepFirmware, {2, 0, 14}},
                      {kPepSoftRom, {1, 0, 9}},
                      {kBootCode, kBoot},
                      {kRiscFirmware, {9, 10, 11}}},
       .firmware_support = 0x40},
      {.boards = {{kKtr2281, 0x02E2}, {kKtr2081, 0x02E1}},
       .components = {{kSignature},
                      {kBootCode, kBoot},
                      {kBootCodeExpansion, {4, 20}},
                      {kPepSoftRom, {3, 0, 9, 1}},
                      {kPepFirmware, {3, 1, 14, 2}},
                      {kPepBoardConfig, {3, 2, 10}},
                      {kFirmwarePreload, {4, 1, 11}},
                      {kMpiSoftRom, {3, 0, 5}},
                      {kMpiFirmware, {3, 3, 20}},
                      {kPcieSerdes, {3, 0, 8}},
                      {kFcSoftRom},
                      {kFcBoardConfig, {9, 2, 12}},
                      {kRiscFirmware, {9, 14, 1}}},
       .firmware_support = 0x80},
  };
  return families[static_cast<size_t>(generation)];
}

Bytes BootRegion(Generation generation, uint16_t device, Version version) {
  Bytes bytes = BootCode(device, version);
  // Relies on the order of the enum: Glennor and R7n, the first two, get the locator behind their
  // boot code.
  if (generation <= Generation::kR7n) {
    const Bytes locator = LayoutLocator();
    bytes.insert(bytes.end(), locator.begin(), locator.end());
  }
  return bytes;
}

void Append16(Bytes& bytes, std::initializer_list<size_t> words) {
  for (const size_t word : words) {
    bytes.resize(bytes.size() + 2);
    // The writer is made anew for each word, because the resize may have moved the bytes.
    ByteWriter(bytes).PutU16(bytes.size() - 2, word);
  }
}

// The table, with room for its entries.
Bytes MakeTable(const MultibootImage& image) {
  // For the 13 components of Zolt this makes 14 entries, so the card lists start at 32 + 14 * 32 =
  // 480. Its two boards in two lists add 8 + 2 * (8 + 2 * 8) = 56 bytes, for a table of 536.
  const size_t entries = image.components.size() + 1;  // the last is for the time stamp
  Bytes bytes(kEntrySize + entries * kEntrySize);
  Append16(bytes, {image.lists.size(), 0, 0, 0});
  for (const CardList& list : image.lists) {
    Append16(bytes, {list.card_type, list.boards.size(), 0, 0});
    for (const Board& board : list.boards) {
      Append16(bytes, {kVendor, board.device, board.ssvid, board.ssdid});
    }
  }
  // Made only now that the table has its final size, as growing it could leave the writer pointing
  // at old memory. The size field therefore counts the card lists too. The checksum at 8 stays 0
  // until SealTable.
  const ByteWriter table(bytes);
  table.PutText(0, 4, image.signature);
  table.PutU16(4, image.table_version);
  table.PutU16(6, table.size());
  table.PutU16(10, entries);
  // Three bytes fill 13 to 15, and a fourth would reach into the month at 16. The ffv has room for
  // all four, from 21 to 24.
  table.Put(13, ByteView(image.version).Clip(0, 3));
  table.PutU8(16, image.month);
  table.PutU8(17, image.day);
  table.PutU16(18, image.year);
  table.Put(21, image.ffv);
  table.PutU8(25, image.activation_level);
  return bytes;
}

// The offset counts from the start of the table, not of a PLDM package around it. Only three bytes
// of the version fit before the offset at 6.
void PutEntry(ByteWriter entry, const ImageComponent& component, size_t offset, size_t size) {
  entry.PutU16(0, component.region);
  entry.PutU8(2, 3);
  entry.Put(3, ByteView(component.version).Clip(0, 3));
  entry.PutU32(6, offset);
  entry.PutU32(10, size);
  entry.PutU16(14, component.card_types);
  entry.PutU16(16, component.chip_revision);
}

// Runs once, after the last entry is written, since the sum covers the entries and expects its own
// field at 8 to be still 0. Reading in steps of two needs an even size, which holds because the
// table grows in pieces of 32 and 8 bytes.
void SealTable(ByteWriter table) {
  uint16_t sum = 0;
  for (size_t at = 0; at < table.size(); at += 2) sum += *table.U16(at);
  table.PutU16(8, ~sum);
}

Bytes PldmHeader() {
  constexpr std::string_view kRelease = "kavu-test";
  Bytes bytes = {0xF0, 0x18, 0x87, 0x8C, 0xCB, 0x7D, 0x49, 0x43, 0x98,
                 0x00, 0xA0, 0x2F, 0x05, 0x9A, 0xCA, 0x02, 0x01};
  // The list above fills bytes 0 to 16, so the size field follows at 17. What is not written below
  // stays 0. The size is also the distance by which Build shifts the image.
  bytes.resize(64);
  const ByteWriter header(bytes);
  header.PutU16(17, header.size());
  header.PutU8(34, 1);
  header.PutU8(35, kRelease.size());
  header.Put(36, ByteView::OfText(kRelease));
  return bytes;
}

}  // namespace

// The device matters only for the boot code, RISC firmware and MPI regions that pass it on. The
// NIC, iSCSI and FCoE parts use the family's own ids instead, so changing an image's device leaves
// them as they are.
Bytes MakeComponent(Generation generation, uint16_t device, uint32_t region, Version version) {
  const Family& family = FamilyOf(generation);
  switch (region) {
    case kBootCode:
    case kBootCodeExpansion:
      return BootRegion(generation, device, version);
    case kNicBootCode:
      return BootRegion(generation, family.nic, version);
    case kIscsiBootCode:
      return BootRegion(generation, family.iscsi, version);
    case kFcoeBootCode:
      return BootRegion(generation, family.fcoe, version);
    case kRiscFirmware:
      return RiscFirmware(device, family.firmware_support, version);
    case kFcoeFirmware:
      return RiscFirmware(family.fcoe, 0x10, version);
    case kMpiFirmware:
    case kExtendedMpiFirmware:
    case kMpiSoftRom:
      return RiscFirmware(device, 0, version);
    case kNicMpiFirmware:
      return GlennorMpiFirmware(version);
    case kMpiConfig:
      return MpiConfig(version);
    case kEdcFirmware:
      return EdcFirmware(version);
    case kCrbInit:
    case kBootLoader:
    case kPegTune:
      return TrailerSigned(region, version);
    case kR7nB0Firmware:
    case kNicFirmware:
      return NicFirmware(version);
    case kPepFirmware:
    case kPepSoftRom:
      return PepCode(version);
    case kFirmwarePreload:
    case kFcBoardConfig:
    case kPepBoardConfig:
    case kPcieSerdes:
      return ConfigBlock(region, version);
    case kSignature:
      return SignatureBlock(version);
    default:
      // Regions without a builder, such as kFcSoftRom or a number that a test makes up, get 256
      // bytes of filler that depends on the version.
      return Pattern(kAlignment, version);
  }
}

// A new component goes to the end, so its data comes last in the image. The reference points into
// the vector: adding or removing a component can invalidate it.
ImageComponent& MultibootImage::operator[](uint32_t region) {
  const auto found = std::ranges::find(components, region, &ImageComponent::region);
  return found != components.end() ? *found : components.emplace_back(ImageComponent{region});
}

Bytes& MultibootImage::Contents(uint32_t region) {
  ImageComponent& component = (*this)[region];
  // Built on the first call and kept from then on, so set the version and the device before it.
  // The caller may also change the length, as Build takes the size from the bytes.
  if (!component.bytes)
    component.bytes = MakeComponent(generation, device, region, component.version);
  return *component.bytes;
}

// Drops every component of the region, where operator[] finds just the first. A region that is not
// there changes nothing.
void MultibootImage::Remove(uint32_t region) {
  std::erase_if(components, [region](const auto& component) { return component.region == region; });
}

void MultibootImage::Serve(const std::vector<Board>& boards) { lists = {{0, boards}, {1, boards}}; }

// Bytes made here are not stored in the components, so an image can be changed and built again.
Bytes MultibootImage::Build() const {
  Bytes image = MakeTable(*this);
  // Kept now because the image grows past the table, and the checksum must cover the table alone.
  const size_t table_size = image.size();
  size_t entry_at = kEntrySize;
  for (const ImageComponent& component : components) {
    const Bytes bytes =
        component.bytes ? *component.bytes
                        : MakeComponent(generation, device, component.region, component.version);
    // Rounds up to the next multiple of 256: a table of 536 bytes puts the first component at 768,
    // while a size of 768 would stay.
    image.resize((image.size() + kAlignment - 1) / kAlignment * kAlignment);
    // Must come between the padding and the insert, while the image's size is exactly the
    // component's offset.
    PutEntry(ByteWriter(image).Clip(entry_at), component, image.size(), bytes.size());
    image.insert(image.end(), bytes.begin(), bytes.end());
    entry_at += kEntrySize;
  }
  // Sealed before the PLDM header goes in front, while the table still starts at 0.
  SealTable(ByteWriter(image).Clip(0, table_size));
  if (in_pldm_package) {
    const Bytes header = PldmHeader();
    image.insert(image.begin(), header.begin(), header.end());
  }
  return image;
}

MultibootImage Multiboot(Generation generation) {
  const Family& family = FamilyOf(generation);
  MultibootImage image = {.generation = generation,
                          .device = family.boards.front().device,
                          .components = family.components};
  image.Serve(family.boards);
  return image;
}

}  // namespace kavu::test
