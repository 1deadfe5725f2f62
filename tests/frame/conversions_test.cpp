#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cfloat>

#include "frame/bits.h"
#include "frame/ipv4.h"
#include "frame/numbers.h"
#include "frame/text.h"

namespace kavu {
namespace {

template <typename Result>
void Check(Result (*convert)(std::string_view),
           std::initializer_list<std::pair<const char*, std::type_identity_t<Result>>> cases) {
  for (const auto& [text, result] : cases) EXPECT_EQ(convert(text), result) << text;
}

TEST(Identifiers, HaveAPackedAndASeparatedForm) {
  const Wwn wwn = {0x21, 0, 0, 0x24, 0xff, 0x3d, 0x5a, 0x10};
  Check(WWNatoi, {{"21000024FF3D5A10", wwn},
                  {"21.00:00-24.ff:3d-5a.10", wwn},
                  {"2100:0024:FF3D:5A10", {}},
                  {"21 00 00 24 ff 3d 5a 10", {}},
                  {"21000024FF3D5A1G", {}},
                  {"+1000024FF3D5A10", {}}});
  const PortId id = {1, 2, 3};
  Check(PortIDatoi, {{"010203", id}, {"01:02-03", id}, {"01.02.03", {}}, {"0102030", {}}});
}

TEST(Numbers, DecimalsDoNotWrapAround) {
  Check(CheckNumber, {{"", 0},
                      {"007", 7},
                      {"-1", -1},
                      {" 1", -1},
                      {"2147483648", INT32_MIN},
                      {"4294967296", -1},
                      {"18446744073709551617", -1}});
  Check(CheckLunID,
        {{"32767", 32767}, {"40000", -25536}, {"65535", -1}, {"65536", -1}, {"12a", -1}});
  Check(LeadingInteger, {{" +12x", 12}, {"x", 0}, {"-99999999999999999999999", INT32_MIN}});
  Check(bin2dec, {{"101", 5}, {"12", -1}, {"", -1}});
}

TEST(Numbers, HexReadersDifferInWhatTheySkip) {
  Check(hexToDec, {{"1F", 31}, {"1 F", 31}, {"0x1F", 0}});
  Check(hexToDec2, {{" -1fz", -31}, {"0x1F", 0}});
  Check(HexToULong, {{"FFffFFff00z", 0xffffffff00}, {" 1", 0}});
  Check(TrimHexString, {{"0x1F", 31}, {"31", 31}, {"0X1F", 0}, {"x", 0}});
  EXPECT_EQ(ValidateHexInput("0x1F", 4), "1F");
  EXPECT_EQ(ValidateHexInput("X1F", 4), "1F");
  EXPECT_EQ(ValidateHexInput("0x1F0", 4), std::nullopt);
  EXPECT_EQ(ValidateHexInput("1G", 4), std::nullopt);
  const Bytes pattern = {0xaa, 0x55, 0x01};
  Check(FillDataPattern, {{"AA5501", pattern}, {"AA-55?01", pattern}, {"AA5", {}}, {"AA:55", {}}});
}

TEST(Numbers, ToText) {
  EXPECT_EQ(_itoa(26, 16) + _itoa(5, 2) + _itoa(0, 10), "1a1010");
  EXPECT_EQ(DecToHex(0x10a) + DecToHex(-1), "0A00");
  EXPECT_EQ(ConvertAsciiStrToHexStr("J\xff"), "4AFF");
}

TEST(Numbers, LunSizes) {
  EXPECT_EQ(CoreCalcLunSize(4097, 512), 2U);
  EXPECT_EQ(CoreCalcLunSize(2016, 520), 1U);
  EXPECT_EQ(CoreCalcLunSize(33, 65536), 2U);
  EXPECT_EQ(CoreCalcLunSize(3, 2'500'000), 6U);
  EXPECT_EQ(CoreCalcLunSize((1ULL << 48) + 16, 65536), 0U);
  EXPECT_EQ(CoreCalcLunSize(1, 0), 0U);
}

TEST(Bits, Edges) {
  EXPECT_EQ(GetMSB(0), 0);
  EXPECT_EQ(GetMSB(UINT32_MAX), 31);
  EXPECT_EQ(swapshort(0x0080), -32768);
  EXPECT_EQ(findbit(0x100, 8), -1);
  EXPECT_EQ(findbit(0x100, 8, true), 1);
  EXPECT_EQ(ReverseBits(0xf5, 3), 0xfaU);
  EXPECT_EQ(ReverseBits(1, 31), 0xfffffffeU);
  EXPECT_EQ(intBitsToFloat(0x3fc00000), 1.5F);
  EXPECT_EQ(intBitsToFloat(0xffc00000), -FLT_MAX);
  EXPECT_EQ(CoreUnIntPtrToLong(0x80000000), std::nullopt);
  EXPECT_EQ(CoreUnShortPtrToUnsignedChar(-1), std::nullopt);
}

TEST(Ipv4, TheLastPartFillsTheAddress) {
  const uint32_t address = htonl(0xc0a8010a);
  Check(inet_aton1, {{"192.168.1.10", address},
                     {"0xC0.0250.1.10 x", address},
                     {"3232235786", address},
                     {"10.1", htonl(0x0a000001)},
                     {"10.1.300", htonl(0x0a01012c)},
                     {"09", htonl(9)},
                     {"256.1.1.1", {}},
                     {"1.2.3.256", {}},
                     {"1.2.3.4.5", {}},
                     {"1.2.3.4x", {}},
                     {"4294967296", {}},
                     {"", {}}});
  Check(validate_ip,
        {{"1.2.3", 0}, {"a.b.c.4", 0}, {"1.2", 583}, {"1.2.3.x", 583}, {"1.2.3.", 583}});
}

TEST(Text, Comparison) {
  EXPECT_EQ(striscmp("abc", "ABC"), 0);
  EXPECT_EQ(striscmp("abd", "abc"), -1);
  EXPECT_EQ(striscmp("", ""), -2);
  EXPECT_EQ(striscmp("a", ""), -3);
  EXPECT_EQ(striscmp("ab", "abc"), -4);
  EXPECT_EQ(strnistr("a Disk", "DISK"), 2U);
  EXPECT_EQ(strnistr("a Disk", "DISK", true), std::nullopt);
  EXPECT_EQ(strnistr(std::string(255, ' ') + "a", "a"), std::nullopt);
}

TEST(Text, TrimsAndFilters) {
  Check(Trim, {{"\tp q  ", "p q"}, {" \t", ""}, {"a\n", "a\n"}});
  EXPECT_EQ(RTrimBuf("zzz", 'z'), "z");
  EXPECT_EQ(TrimBuf("zazbz", 'z'), "ab");
  Check(CleanStr, {{"  a\x01\xe9\tb", " a\tb"}});
  Check(CleanStr3, {{"v8.02-k1", "8.021"}});
  Check(CleanDeviceStr, {{"A b(1)/c#", "Ab(1)/c"}});
  EXPECT_EQ(StripEndWhiteSpace(" MXE 2562"), "MXE2562");
  EXPECT_EQ(StripEndWhiteSpace("VTK card"), "VTKcard-2312");
  EXPECT_EQ(StripEndWhiteSpace("VTK card", 10), "VTKcard-2");
  EXPECT_EQ(StripEndWhiteSpace("TRIV-2312"), "TRIV-2312");
}

TEST(Text, RangesOutsideTheTextAreEmpty) {
  EXPECT_EQ(left("abc", 2) + right("abc", 2) + mid("abc", 1, 1), "abbcb");
  EXPECT_EQ(left("abc", 4) + right("abc", 4) + mid("abc", 2, 2) + mid("abc", SIZE_MAX, 2), "");
}

TEST(Text, Replacement) {
  EXPECT_EQ(CoreReplaceString("aba", "a", "aa"), "aabaa");
  EXPECT_EQ(CoreReplaceString("ab", "", "x"), "ab");
  EXPECT_EQ(CoreReplaceString(std::string(256, 'a'), "a", "bb"), std::nullopt);
}

}  // namespace
}  // namespace kavu
