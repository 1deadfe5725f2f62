#include "fixture.h"
#include "frame/blowfish.h"
#include "frame/checksum.h"
#include "frame/wwn.h"

namespace kavu {
namespace {

using HexBuffer = FrameTest;

// Eric Young's vectors, as published with the algorithm.
TEST(Blowfish, MatchesThePublishedVectors) {
  const struct {
    const char *key, *clear, *cipher;
  } kVectors[] = {
      {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
      {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
      {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
      {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
      {"f0e1d2c3b4a596", "fedcba9876543210", "8bb77032f960629d"},
  };
  for (const auto& vector : kVectors) {
    const BlowfishContext context = BlowfishInit(ConvertEncodedStringToByteArray(vector.key));
    Bytes block = ConvertEncodedStringToByteArray(vector.clear);
    BlowfishEncryptBlock(context, block, block);
    EXPECT_EQ(HexText(block), vector.cipher);
    BlowfishDecryptBlock(context, block, block);
    EXPECT_EQ(HexText(block), vector.clear);
  }
}

TEST(Blowfish, LeavesAPartialBlockAlone) {
  Bytes bytes(12);
  EXPECT_EQ(BlowfishEncryptBuffer(BlowfishInit(Bytes(8)), bytes, bytes), 8U);
  EXPECT_EQ(HexText(bytes), "4ef997456198dd7800000000");
}

TEST_F(HexBuffer, UsesTheKeyOfTheSettings) {
  const auto by_default = CoreEncryptHexBuffer("123456789");
  EXPECT_EQ(by_default->size(), 32U);
  EXPECT_EQ(CoreEncryptHexBuffer(""), std::nullopt);
  Write("vospi.properties", "node.app.encryption.key=3d7a91c45e0b86\n");
  EXPECT_EQ(CoreDecryptHexBuffer(*by_default), "123456789");
  Write("vospi.properties", "node.app.encryption.key=f0e1d2c3b4a596\n");
  EXPECT_EQ(CoreEncryptHexBuffer("\xfe\xdc\xba\x98\x76\x54\x32\x10"), "8bb77032f960629d");
}

TEST(Checksums, Crc32MatchesThePublishedCheckValue) {
  EXPECT_EQ(GetCRC32Sum(ByteView::OfText("123456789")), 0xCBF43926);
  EXPECT_EQ(GetCRC32Sum({}), 0U);
}

TEST(Checksums, SealedBlocksSumToZero) {
  Bytes block = {1, 2, 3, 4, 9, 9, 9, 9};
  EXPECT_EQ(ComputeChecksum32(block, 4, false), 0xfbfcfdff);
  EXPECT_EQ(VerifyChecksum32(block, 4), 0x04030201U);
  ComputeChecksum32(block, 4, true);
  EXPECT_EQ(VerifyChecksum32(block, 4), 0U);

  block = {1, 2, 9, 9, 3, 4};
  ComputeChecksum16(block, 2, true);
  EXPECT_EQ(block, (Bytes{1, 2, 0xfc, 0xf9, 3, 4}));

  block.assign(300, 1);
  EXPECT_EQ(ComputeChecksum8(block, 298, true), 214);
  EXPECT_EQ(block[299], 0);
  EXPECT_EQ(Sum8(block), 0);
}

}  // namespace
}  // namespace kavu
