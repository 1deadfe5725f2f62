// Numbers and identifiers to and from text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/bytes.h"
#include "frame/wwn.h"

namespace kavu {

// Bytes as hex text: two digits each, and in the separated form one character between two bytes.
inline constexpr size_t kHexDigitsPerByte = 2;
inline constexpr size_t kSeparatedHexStride = kHexDigitsPerByte + 1;
constexpr size_t PlainHexLength(size_t bytes) { return kHexDigitsPerByte * bytes; }
constexpr size_t SeparatedHexLength(size_t bytes) { return kSeparatedHexStride * bytes - 1; }

// 16 hex digits, or 8 pairs separated by '-', ':' or '.'. A command refuses a bad one with 130.
std::optional<Wwn> WWNatoi(std::string_view text);
// The same into `name`, which keeps the bytes read before the first fault when it fails.
bool ReadWwn(std::string_view text, Wwn& name);
// 6 hex digits, or 3 pairs separated by '-' or ':'. A command refuses a bad one with 131.
std::optional<PortId> PortIDatoi(std::string_view text);
// Lower-case hex digits without separators.
inline std::string GetStringWWN(const Wwn& wwn) { return HexText(wwn); }
inline std::string GetStringPortID(const PortId& id) { return HexText(id); }

// A text of nothing but digits of `base`, at least one, that fits 64 bits.
std::optional<uint64_t> ParseUnsigned(std::string_view text, int base = 10);
// As atoi: white space, a sign, then digits up to the first other character. Saturates.
int LeadingInteger(std::string_view text);

// Decimal digits as 32 bits, so that 2^31 and more come back negative. -1 for any other
// character or a larger value; 0 for an empty text.
int CheckNumber(std::string_view text);
// The same in 16 bits: 32768 to 65535 come back negative.
int CheckLunID(std::string_view text);
// 0 for one or more of '0' and '1', else -1.
int ValidateBinaryString(std::string_view text);
// The value of such a text, else -1.
int bin2dec(std::string_view text);
// 0 for nothing but hex digits, 'x' and 'X', else -1.
int CheckHexNumber(std::string_view text);
// The hex digits of a text of at most `maximum` characters, without its "0x". A command refuses
// a bad one with 135.
std::optional<std::string> ValidateHexInput(std::string_view text, size_t maximum);
// The bytes of "AA55" or "AA-55".
std::optional<Bytes> FillDataPattern(std::string_view text);
// The value of the first two hex digits.
uint8_t BuildHexStr(std::string_view text);
// Fills `array` with the characters of a text of exactly its size; else leaves it.
void StringToArray(std::string_view text, ByteWriter array);

// Hex digits with white space anywhere; any other character makes it 0.
uint32_t hexToDec(std::string_view text);
// White space, a sign, then hex digits up to the first other character, so "0x1F" is 0.
int32_t hexToDec2(std::string_view text);
int64_t HexToLong(std::string_view text);
// Hex digits up to the first other character.
uint64_t HexToULong(std::string_view text);
inline uint64_t HexToULong64(std::string_view text) { return HexToULong(text); }
// Hexadecimal when the text has an 'x', else decimal.
int32_t TrimHexString(std::string_view text);

// Upper-case hex without leading zeros.
std::string int2hex(uint32_t value);
// The low byte as two upper-case hex digits; "00" for a negative value.
std::string DecToHex(int32_t value);
// In a base from 2 to 16, with lower-case digits.
std::string _itoa(uint32_t value, int base);
// Two upper-case hex digits for each byte.
std::string ConvertAsciiStrToHexStr(ByteView bytes);
std::string ConvertAsciiStrToHexStr(std::string_view text);

// A LUN's capacity in MiB; 0 when the block size is 0 or the result exceeds 31 bits.
uint32_t CoreCalcLunSize(uint64_t block_count, uint32_t block_size);

}  // namespace kavu
