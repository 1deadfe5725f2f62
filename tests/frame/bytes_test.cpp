#include "frame/bytes.h"

#include <gtest/gtest.h>

#include "frame/buffer.h"

namespace kavu {
namespace {

constexpr uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 'a', 'b'};

TEST(ByteView, ReadsBothByteOrders) {
  const ByteView view(kBytes);
  EXPECT_EQ(view.U32(0), 0x04030201U);
  EXPECT_EQ(view.Be16(1), 0x0203);
  EXPECT_EQ(view.Number(0, 3, Endian::kBig), 0x010203U);
}

TEST(ByteView, NeverReachesPastTheEnd) {
  const ByteView view(kBytes);
  EXPECT_FALSE(view.U32(3));
  EXPECT_FALSE(view.U16(SIZE_MAX));
  EXPECT_FALSE(view.Slice(2, SIZE_MAX - 1));
  EXPECT_TRUE(view.Clip(7).empty());
  EXPECT_EQ(view.Text(4, 32), "ab");
  EXPECT_FALSE(view.Matches(4, "abc"));
}

TEST(ByteWriter, ChangesNothingWhenAWriteDoesNotFit) {
  Buffer buffer = Buffer::CopyOf(kBytes).value();
  const ByteWriter writer(buffer);
  EXPECT_FALSE(writer.PutU32(3, 0));
  EXPECT_FALSE(writer.PutText(4, 3, "x"));
  EXPECT_EQ(buffer.view(), kBytes);
  EXPECT_TRUE(writer.PutBe16(4, 0x4142));
  EXPECT_TRUE(writer.Matches(4, "AB"));
}

TEST(FieldText, IsBoundedBothWays) {
  char field[4] = {'f', 'u', 'l', 'l'};
  EXPECT_EQ(FieldText(field), "full");
  SetFieldText(field, "too long");
  EXPECT_STREQ(field, "too");
}

}  // namespace
}  // namespace kavu
