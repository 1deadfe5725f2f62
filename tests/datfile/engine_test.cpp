/*
 * Checks how typed text lines are read, how their values are packed into a byte image, and how an
 * image's values are written back as text. ParseLine is tried on single lines; Apply and Render
 * run over whole tables, and one test sends an image through both. The dialect passed in decides
 * number base, accepted type spellings and some statuses, so a row's result holds for its own
 * dialect.
 */
#include <gtest/gtest.h>

#include "datfile/render.h"
#include "datfile/walk.h"

namespace kavu::datfile {
namespace {

// Makes each line long enough to be a field.
std::string File(std::initializer_list<std::string_view> fields) {
  std::string file;
  for (const std::string_view field : fields) file.append("Some field ").append(field) += '\n';
  return file;
}

// A bound of 256 needs nine bits, and so does 1FFh, which is 511. A type not written as the
// dialect wants it gets width 0: [255] has no range, and under kMpiDialect neither a capital H nor
// a blank before the bracket is accepted.
TEST(TypedLine, WidthIsTheBitLengthOfTheUpperBound) {
  const struct {
    const Dialect& dialect;
    const char* type;
    size_t width;
  } cases[] = {
      {kNvramDialect, "[0-1]", 1},           {kNvramDialect, "[0-256]", 9},
      {kNvramDialect, "[0-2147483647]", 31}, {kNvramDialect, "[0-2147483648]", 32},
      {kNvramDialect, "[0-4294967295]", 1},  {kNvramDialect, "[255]", 0},
      {kMpiDialect, "[ 0- 255]", 8},         {kMpiDialect, "[0-1FFh]", 9},
      {kMpiDialect, "[0-FFFFFFFFh]", 32},    {kMpiDialect, "[0-4294967295]", 32},
      {kMpiDialect, "[0-FFH]", 0},           {kMpiDialect, "[0-FFh ]", 0},
  };
  for (const auto& [dialect, type, width] : cases) {
    EXPECT_EQ(ParseLine(std::string("Some field ") + type + " = -1\n", dialect).width, width)
        << type;
  }
}

// Values wrap modulo 2^32, so 4294967297 gives 1. kFwAreaDialect reads hexadecimal: 10 is 16,
// while 0x1F stops at the x and gives 0. Text without a leading digit gives no value, which is not
// the same as zero.
TEST(TypedLine, ValuesFollowTheNotation) {
  const struct {
    const Dialect& dialect;
    const char* text;
    std::optional<uint32_t> value;
  } cases[] = {
      {kNvramDialect, "12 ; twelve", 12}, {kNvramDialect, "-1", UINT32_MAX},
      {kNvramDialect, "4294967297", 1},   {kNvramDialect, "abc", std::nullopt},
      {kFwAreaDialect, "10", 16},         {kFwAreaDialect, "1Fh\r", 0x1F},
      {kFwAreaDialect, "0x1F", 0},        {kFwAreaDialect, "", std::nullopt},
  };
  for (const auto& [dialect, text, value] : cases) {
    EXPECT_EQ(ParseLine(std::string("Some field [0-1] = ") + text + "\n", dialect).value, value)
        << text;
  }
}

TEST(TypedLine, IsClassified) {
  // These two lines differ by one trailing blank: counting the newline, 12 characters make a
  // comment and 13 a number.
  EXPECT_EQ(ParseLine("  a[0-1] =1\n", kNvramDialect).kind, Kind::kComment);
  EXPECT_EQ(ParseLine("  a[0-1] =1 \n", kNvramDialect).kind, Kind::kNumber);
  EXPECT_EQ(ParseLine("\t; checksum [0-1] = 1\n", kNvramDialect).key, Key::kNone);
  EXPECT_EQ(ParseLine("a line without a type\n", kNvramDialect).kind, Kind::kUntyped);
  EXPECT_EQ(ParseLine("Checksum [0-1] = 1\n", kNvramDialect).key, Key::kNone);
  EXPECT_EQ(ParseLine("CHECKSUM [0-1] = 1\n", kFwAreaDialect).key, Key::kChecksum);
  EXPECT_EQ(ParseLine("Major Version Number [0-1] = 1\n", kBoardConfigDialect).key, Key::kVersion);
}

// In the first row 1, 0, 1 fill bits 0 to 2 and the 3 starts at bit 3: 1 + 4 + 0x18 = 0x1D. Where
// a text stands between two nibbles, it is written at once while the first nibble waits, which
// then joins the second as 0x21.
TEST(Apply, PacksLeastSignificantBitFirst) {
  const struct {
    std::string file;
    Bytes image;
  } cases[] = {
      {File({"[0-1] = 1", "[0-1] = 0", "[0-1] = 1", "[0-31] = 3"}), {0x1D, 0xEE}},
      {File({"[0-15] = A", "[0-FFFh] = BCD"}), {0xDA, 0xBC}},
      {File({"[0-15] = 0", "[0-FFFFFFFFh] = FFFFFFFF", "[0-15] = 1"}),
       {0xF0, 0xFF, 0xFF, 0xFF, 0x1F}},
      {File({"[0-FFh] = 1234", "[0-15] = 1"}), {0x34, 0xEE}},  // a last partial byte is not written
      {File({R"(["2"] = "AB")", R"(["2"] = "C")"}), {'A', 'B', 0, 0}},
      {File({"[0-15] = 1", R"(["1"] = "A")", "[0-15] = 2"}), {'A', 0x21}},
      {";" + std::string(300, ' ') + "tail of a remark [0-FFh] = 1\n" +
           File({std::string(300, '.') + "[0-FFh] = 2"}),
       {2, 0xEE}},
  };
  for (const auto& [file, expected] : cases) {
    // The filling of 0xEE shows which bytes Apply left alone.
    Bytes image(expected.size(), 0xEE);
    EXPECT_EQ(Apply(file, kHex32Dialect, image).status, 0) << file;
    EXPECT_EQ(image, expected) << file;
  }
}

TEST(Apply, RefusesWhatDoesNotFit) {
  const struct {
    const Dialect& dialect;
    std::string file;
    size_t size;
    int status;
  } cases[] = {
      {kHex32Dialect, File({"[0-1] = 3"}), 4, 15},
      {kHex32Dialect, File({"[0-FFh] ="}), 4, 15},
      {kHex32Dialect, File({"[0-FF] = 0"}), 4, 15},
      {kHex32Dialect, File({"[0-FFFFFFFFh] = 0", "[0-1] = 0"}), 4, 15},
      {kHex32Dialect, File({R"(["513"] = "")"}), 1024, 15},
      {kNvramDialect, File({R"(["5"] = "")"}), 4, 13},
      {kNvramDialect, File({R"(["900"] = "")"}), 80, 0},
  };
  for (const auto& [dialect, file, size, status] : cases) {
    Bytes image(size);
    EXPECT_EQ(Apply(file, dialect, image).status, status) << file;
  }
}

// After 0x1234, the bytes B5 0A give 5, then AB across the byte border, then 0. A zero inside a
// text is shown as a blank, but a text that begins with zero is blank throughout, so the X does
// not appear.
TEST(Render, WritesTheImagesValues) {
  const Bytes image = {0x34, 0x12, 0xB5, 0x0A, 'A', 0, 'C', 0, 'X'};
  const std::string table =
      "  ; remark\n\n" + File({"[0-FFFFh] = 0", "[0-15]=0", "[0-FFH] = 0", "[0-15] = 0",
                               R"(["3"] = "")", R"(["2"] = "")"});
  EXPECT_EQ(Render(table, kFwAreaDialect, image).text,
            "; remark\n\nSome field [0-FFFFh] = 1234\r\nSome field [0-15]= 5\r\n"
            "Some field [0-FFH] = AB\r\nSome field [0-15] = 0\r\n"
            "Some field [\"3\"] = \"A C\"\r\nSome field [\"2\"] = \"  \"\r\n");
  EXPECT_EQ(Render("  ; remark\nPort 1 size [0-65535] = 0 ; words\n", kNvramDialect, image).text,
            "  ; remark\nPort 1 size [0-65535] = 4660\r\n");
}

TEST(Render, KeepsALongTextWhole) {
  Bytes image(41, 'x');
  // A different last byte proves that the field after the long text keeps its place.
  image.back() = 7;
  const Rendering saved = Render(File({R"(["40"] = "")", "[0-FFh] = 0"}), kMpiDialect, image);
  Bytes loaded(image.size());
  EXPECT_EQ(Apply(saved.text, kMpiDialect, loaded).status, 0);
  EXPECT_EQ(loaded, image);
}

TEST(Render, StopsAtABadTemplateLine) {
  const Bytes image(2);
  // The last of these is well formed, but needs 16 bits when the first field has left only 8.
  for (const char* bad : {"[5-3] = 0", "[20-30] = 0", "[0-1] =", "no type", "[0-FFFFh] = 0"}) {
    const Rendering saved = Render(File({"[0-FFh] = 9", bad}), kFwAreaDialect, image);
    EXPECT_EQ(saved.status, 11) << bad;
    EXPECT_EQ(saved.text, "Some field [0-FFh] = 0\r\n") << bad;
  }
  EXPECT_EQ(Render(File({"[5-3] = 0"}), kNvramDialect, image).status, 15);
}

}  // namespace
}  // namespace kavu::datfile
