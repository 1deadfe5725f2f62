// The Blowfish cipher, and the hex text in which the configuration password is stored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/bytes.h"

namespace kavu {

inline constexpr size_t kBlowfishBlockSize = 8;

struct BlowfishContext {
  std::array<uint32_t, 18> p;
  std::array<std::array<uint32_t, 256>, 4> s;
};

// The key schedule.
BlowfishContext BlowfishInit(ByteView key);

// One block as its two halves.
void BlowfishEncrypt(const BlowfishContext& context, uint32_t& left, uint32_t& right);
void BlowfishDecrypt(const BlowfishContext& context, uint32_t& left, uint32_t& right);
// The first block of `in`, its halves big-endian.
void BlowfishEncryptBlock(const BlowfishContext& context, ByteWriter out, ByteView in);
void BlowfishDecryptBlock(const BlowfishContext& context, ByteWriter out, ByteView in);
// Every whole block, each on its own; `out` may be `in`. Return the number of bytes done.
size_t BlowfishEncryptBuffer(const BlowfishContext& context, ByteWriter out, ByteView in);
size_t BlowfishDecryptBuffer(const BlowfishContext& context, ByteWriter out, ByteView in);

// A text encrypted with the key of the settings, as hex digits. Nothing for an empty text.
std::optional<std::string> CoreEncryptHexBuffer(std::string_view text);
std::string CoreDecryptHexBuffer(std::string_view hex);

// Two lower-case hex digits for each byte, and back.
std::string ConvertByteArrayToEncodedString(ByteView bytes);
Bytes ConvertEncodedStringToByteArray(std::string_view hex);

}  // namespace kavu
