#include "frame/blowfish.h"

#include <climits>
#include <span>
#include <utility>

#include "frame/blowfish_tables.h"
#include "frame/numbers.h"
#include "frame/settings.h"
#include "frame/wwn.h"

namespace kavu {
namespace {

constexpr int kRounds = 16;
constexpr size_t kHalfSize = kBlowfishBlockSize / 2;

constexpr char kKeySetting[] = "node.app.encryption.key";
constexpr char kDefaultKey[] = "3d7a91c45e0b86";
constexpr size_t kKeySize = 7;

using Cipher = void (*)(const BlowfishContext&, uint32_t&, uint32_t&);

uint32_t F(const BlowfishContext& context, uint32_t word) {
  const auto box = [&](int index) {
    return context.s[index][(word >> (3 - index) * CHAR_BIT) & UINT8_MAX];
  };
  return ((box(0) + box(1)) ^ box(2)) + box(3);
}

// Decryption is encryption with the subkeys taken backwards.
template <typename Subkeys>
void RunRounds(const BlowfishContext& context, Subkeys subkey, uint32_t& left, uint32_t& right) {
  for (int round = 0; round < kRounds; ++round) {
    left ^= *subkey++;
    right ^= F(context, left);
    std::swap(left, right);
  }
  std::swap(left, right);
  right ^= *subkey++;
  left ^= *subkey;
}

size_t RunBlocks(Cipher cipher, const BlowfishContext& context, ByteWriter out, ByteView in) {
  size_t at = 0;
  for (; in.Has(at, kBlowfishBlockSize) && out.Has(at, kBlowfishBlockSize);
       at += kBlowfishBlockSize) {
    uint32_t left = *in.Be32(at);
    uint32_t right = *in.Be32(at + kHalfSize);
    cipher(context, left, right);
    out.PutBe32(at, left);
    out.PutBe32(at + kHalfSize, right);
  }
  return at;
}

BlowfishContext ContextFromSettings() {
  Bytes key = ConvertEncodedStringToByteArray(GetTextSetting(kKeySetting, kDefaultKey));
  key.resize(kKeySize);
  return BlowfishInit(key);
}

}  // namespace

BlowfishContext BlowfishInit(ByteView key) {
  BlowfishContext context = {.p = ORIG_P, .s = ORIG_S};
  size_t next = 0;
  for (uint32_t& subkey : context.p) {
    uint32_t word = 0;
    for (size_t i = 0; i < sizeof word && !key.empty(); ++i) {
      word = word << CHAR_BIT | *key.U8(next++ % key.size());
    }
    subkey ^= word;
  }

  uint32_t left = 0;
  uint32_t right = 0;
  const auto refill = [&](std::span<uint32_t> words) {
    for (size_t i = 0; i < words.size(); i += 2) {
      BlowfishEncrypt(context, left, right);
      words[i] = left;
      words[i + 1] = right;
    }
  };
  refill(context.p);
  for (auto& box : context.s) refill(box);
  return context;
}

void BlowfishEncrypt(const BlowfishContext& context, uint32_t& left, uint32_t& right) {
  RunRounds(context, context.p.begin(), left, right);
}

void BlowfishDecrypt(const BlowfishContext& context, uint32_t& left, uint32_t& right) {
  RunRounds(context, context.p.rbegin(), left, right);
}

void BlowfishEncryptBlock(const BlowfishContext& context, ByteWriter out, ByteView in) {
  BlowfishEncryptBuffer(context, out, in.Clip(0, kBlowfishBlockSize));
}

void BlowfishDecryptBlock(const BlowfishContext& context, ByteWriter out, ByteView in) {
  BlowfishDecryptBuffer(context, out, in.Clip(0, kBlowfishBlockSize));
}

size_t BlowfishEncryptBuffer(const BlowfishContext& context, ByteWriter out, ByteView in) {
  return RunBlocks(BlowfishEncrypt, context, out, in);
}

size_t BlowfishDecryptBuffer(const BlowfishContext& context, ByteWriter out, ByteView in) {
  return RunBlocks(BlowfishDecrypt, context, out, in);
}

std::optional<std::string> CoreEncryptHexBuffer(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Bytes blocks(text.begin(), text.end());
  while (blocks.size() % kBlowfishBlockSize != 0) blocks.push_back(0);
  BlowfishEncryptBuffer(ContextFromSettings(), blocks, blocks);
  return ConvertByteArrayToEncodedString(blocks);
}

std::string CoreDecryptHexBuffer(std::string_view hex) {
  Bytes blocks = ConvertEncodedStringToByteArray(hex);
  const size_t size = BlowfishDecryptBuffer(ContextFromSettings(), blocks, blocks);
  return ByteView(blocks).Text(0, size);
}

std::string ConvertByteArrayToEncodedString(ByteView bytes) { return HexText(bytes); }

Bytes ConvertEncodedStringToByteArray(std::string_view hex) {
  Bytes bytes;
  for (; hex.size() >= kHexDigitsPerByte; hex.remove_prefix(kHexDigitsPerByte))
    bytes.push_back(BuildHexStr(hex));
  return bytes;
}

}  // namespace kavu
