/*
 * Checks what is carried from the adapter's current flash contents into an update image before it
 * is written: board settings, and defaults inside the BIOS images of a PCI ROM chain. Images are
 * built with distinct fill bytes, so each result byte shows which side it came from. Each
 * carry-over must also leave the checksum at zero, and malformed input must be refused. The last
 * test covers the bounds of a PLDM header.
 */
#include "adapter/carry_over.h"

#include "adapter/pldm.h"
#include "adapter/running_library.h"
#include "frame/checksum.h"

namespace kavu::test {
namespace {

void PutText(Bytes& bytes, size_t offset, std::string_view text) {
  ByteWriter(bytes).Put(offset, ByteView::OfText(text));
}

// `words` is the length that the header claims, in units of four bytes, and `size` the real one.
// By default they agree, 1024 * 4 = 4096.
Bytes BoardConfiguration(uint8_t fill, uint32_t words = 1024, size_t size = 4096) {
  Bytes image(size, fill);
  PutText(image, 0, "CBF(");
  ByteWriter(image).PutU32(12, words);
  return image;
}

TEST(BoardCarryOver, TakesTheAdaptersSettingsAndNothingElse) {
  const DeviceRecord& port = StartOnLab();
  Bytes current = BoardConfiguration(0);
  current[448] = 30;
  current[818] = 0x85;
  current[818 + 960] = 0x07;
  current[822 + 960] = 0x02;
  Bytes update = BoardConfiguration(0x7D);
  update[822] = 0xFF;
  ASSERT_EQ(CorePreserveFCBrdCfgData(port, current, update), 0);
  // Offsets 818 and 822 have counterparts 960 bytes on. At 818 the low seven bits are the
  // adapter's, 0x05 from 0x85. At 822 only bit 1 is: 0xFF becomes 0xFD, and at 1782 0x7D becomes
  // 0x7F.
  EXPECT_THAT(
      (Bytes{update[448], update[449], update[818], update[822], update[1778], update[1782]}),
      ElementsAre(30, 0x7C, 0x05, 0xFD, 0x87, 0x7F));
  // This id comes from the device itself, not from either image.
  EXPECT_EQ(ByteView(update).U16(18), port.ssdid());
  EXPECT_EQ(Sum32(update), 0U);
  EXPECT_EQ(CorePreserveFCBrdCfgData(CorePort(3), current, update), -1);
}

TEST(BoardCarryOver, LeavesARefusedImageAlone) {
  const DeviceRecord& port = StartOnLab();
  // In turn: no signature, too few words, 1025 words for 4096 bytes, a count whose product with 4
  // wraps in 32 bits to 0x400 and would look small enough, and an image too short although its
  // 3600 claimed bytes fit.
  for (const Bytes& bad : {Bytes(4096), BoardConfiguration(1, 2), BoardConfiguration(1, 1025),
                           BoardConfiguration(1, 0x40000100), BoardConfiguration(1, 900, 3702)}) {
    Bytes update = bad;
    EXPECT_EQ(CorePreserveFCBrdCfgData(port, BoardConfiguration(0), update), -1);
    EXPECT_EQ(update, bad);
  }
  Bytes update = BoardConfiguration(1);
  EXPECT_EQ(CorePreserveFCBrdCfgData(port, BoardConfiguration(0, 900, 3702), update), -1);
}

// A PCI ROM image of four blocks, whose data structure is at 64.
Bytes Rom(uint8_t code_type, bool last, uint8_t fill, bool with_defaults = true) {
  Bytes image(2048, fill);
  // Length is given in units of 512 bytes, here and again in the data structure: 4 * 512 = 2048.
  image[2] = 4;
  ByteWriter(image).PutU16(24, 64);
  PutText(image, 28, "SVID");
  ByteWriter(image).PutU16(64 + 16, 4);
  image[64 + 20] = code_type;
  image[64 + 21] = last ? 0x80 : 0;
  if (with_defaults) PutText(image, 1000, "MEKTR ");
  return image;
}

TEST(BiosCarryOver, ChangesAndSealsOnlyTheBiosImages) {
  const DeviceRecord& port = StartOnLab();
  for (const bool with_defaults : {true, false}) {
    const Bytes efi = Rom(3, false, 0x22);
    Bytes chain = Rom(0, true, 0x33, with_defaults);
    // With the EFI image in front, the BIOS image is found only by walking the chain, and it
    // starts at 2048.
    chain.insert(chain.begin(), efi.begin(), efi.end());
    ASSERT_EQ(CorePreserveKTRDefaults(port, Rom(0, true, 0x11), chain), 0);
    const ByteView bios = ByteView(chain).Clip(2048);
    EXPECT_EQ(ByteView(chain).Clip(0, 2048), efi);
    EXPECT_EQ(bios.U32(32), 0x33331111U);
    // The carried block is 512 bytes from 1002 on, so 1513 is its last byte and 1514 is the
    // update's again. An update without the marker keeps its own bytes there.
    EXPECT_EQ(bios.Be16(1002 + 511), with_defaults ? 0x1133 : 0x3333);
    EXPECT_EQ(Sum8(bios), 0);
  }
}

TEST(BiosCarryOver, DistrustsTheChain) {
  const DeviceRecord& port = StartOnLab();
  // Some of these lead outside the 2048 bytes: the pointer becomes 0xFF40, five blocks make 2560,
  // and a block of defaults marked at 1600 would end at 2114.
  const std::function<void(Bytes&)> damages[] = {
      [](Bytes& rom) { rom[64 + 21] = rom[64 + 16] = 0; },  // never advances
      [](Bytes& rom) { rom[64 + 21] = 0; },                 // no next image
      [](Bytes& rom) { rom[25] = 0xFF; },
      [](Bytes& rom) { rom[2] = 0; },
      [](Bytes& rom) { rom[2] = 5; },
      [](Bytes& rom) { PutText(rom, 1600, "MEKTR "); },
      [](Bytes& rom) { rom.resize(20); },
  };
  for (const auto& damage : damages) {
    Bytes update = Rom(0, true, 0x33, false);
    damage(update);
    EXPECT_EQ(CorePreserveKTRDefaults(port, Rom(0, true, 0x11), update), -1) << &damage - damages;
  }
}

TEST(PldmHeader, MustLieWithinTheImage) {
  Bytes image = {0xF0, 0x18, 0x87, 0x8C, 0xCB, 0x7D, 0x49, 0x43, 0x98, 0x00,
                 0xA0, 0x2F, 0x05, 0x9A, 0xCA, 0x02, 1,    38,   0};
  image.resize(38, 0xFF);
  EXPECT_EQ(CoreGetPLDMFwImageHeaderSize(image), 38U);
  EXPECT_TRUE(CoreIsPLDMFwImage(image));
  EXPECT_FALSE(CoreIsPLDMFwImage(ByteView(image).Clip(0, 37)));
  // The claimed 20 bytes would fit in 35, but an image this short is refused all the same.
  image[17] = 20;
  EXPECT_EQ(CoreGetPLDMFwImageHeaderSize(ByteView(image).Clip(0, 35)), 0U);
  image[15] ^= 1;
  EXPECT_EQ(CoreGetPLDMFwImageHeaderSize(image), 0U);
}

}  // namespace
}  // namespace kavu::test
