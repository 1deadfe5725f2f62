#include "sim/edc.h"

#include "zdm/sfp.h"

namespace sim {
namespace {

constexpr uint16_t kBoardWithEdc = 0x0176;

constexpr uint16_t kLoaderRegister = 0;
constexpr uint16_t kVersionARegister = 0x01;
constexpr uint16_t kVersionBRegister = 0x37;
constexpr uint16_t kUnlockRegister = 0x7F;
constexpr uint8_t kUnlockKey[] = {0xAA, 0x55, 0x12};

enum Command : uint8_t { kErase = 3, kValidate = 4, kStart = 5, kWriteBlock = 6 };

// The command, two bytes of block number, the block and a sum.
constexpr size_t kBlockSize = 64;
constexpr size_t kRecordSize = kBlockSize + 4;

using Version = std::array<uint8_t, 2>;

struct Loader {
  uint8_t key_bytes = 0;  // how much of the key has come
  bool erased = false;
  bool validated = false;
  uint8_t errors = 0;
  Version version_a;
  Version version_b;
};

Loader LoaderOf(const Card& card) {
  const Value spec = card.spec["edc"];
  return card.state.Get("edc", Loader{.version_a = spec["version_a"].Hex(Version{1, 2}),
                                      .version_b = spec["version_b"].Hex(Version{3, 4})});
}

bool Answers(const Card& card, uint16_t device) {
  return card.subsystem_device_id == kBoardWithEdc &&
         device == card.spec["edc"]["address"].Number(zdm::kSfpPageA0);
}

Bytes FlashOf(const Card& card) { return card.state.Load("edc_flash").value_or(Bytes()); }

// A damaged record is counted, not refused.
void WriteBlock(const Card& card, Loader& loader, ByteSpan record) {
  if (record.size() != kRecordSize ||
      static_cast<uint8_t>(WordSum(record.subspan(1, kRecordSize - 2), 1)) != record.back()) {
    ++loader.errors;
    return;
  }
  Bytes flash = FlashOf(card);
  Put(flash, Big(record, 1, 2) * kBlockSize, record.subspan(3, kBlockSize));
  card.state.Save("edc_flash", flash);
}

// False for a command that is out of turn.
bool Obey(const Card& card, Loader& loader, ByteSpan bytes) {
  if (loader.key_bytes != sizeof kUnlockKey) return false;
  switch (bytes.front()) {
    case kErase:
      card.state.Remove("edc_flash");
      loader.erased = true;
      loader.validated = false;
      loader.errors = 0;
      return true;
    case kWriteBlock:
      if (loader.erased) WriteBlock(card, loader, bytes);
      return loader.erased;
    case kValidate:
      loader.validated = loader.erased && loader.errors == 0 && !FlashOf(card).empty();
      return loader.validated;
    case kStart: {
      if (!loader.validated) return false;
      const Bytes flash = FlashOf(card);
      const ByteSpan last = ByteSpan(flash).last(2 * sizeof(Version));
      loader = {.version_a = {last[0], last[1]}, .version_b = {last[2], last[3]}};
      return true;
    }
    default:
      return false;
  }
}

// The key's first byte starts it afresh, and a wrong one locks the loader.
void Unlock(Loader& loader, uint8_t byte) {
  const bool is_next = loader.key_bytes < sizeof kUnlockKey && byte == kUnlockKey[loader.key_bytes];
  loader.key_bytes = is_next ? loader.key_bytes + 1 : byte == kUnlockKey[0];
}

}  // namespace

zdm::Status ReadEdc(const Card& card, uint16_t device, uint16_t offset, void* data, size_t size) {
  if (!Answers(card, device)) return zdm::kMailboxError;
  const Loader loader = LoaderOf(card);
  if (offset == kLoaderRegister) {
    const uint8_t errors = loader.errors + card.spec["edc"]["errors"].Number();
    CopyOut(Bytes{errors, loader.erased, loader.validated}, data, size);
  } else if (offset == kVersionARegister || offset == kVersionBRegister) {
    CopyOut(offset == kVersionARegister ? loader.version_a : loader.version_b, data, size);
  } else {
    return zdm::kMailboxError;
  }
  return zdm::kOk;
}

zdm::Status WriteEdc(const Card& card, uint16_t device, uint16_t offset, ByteSpan bytes) {
  if (!Answers(card, device) || bytes.empty()) return zdm::kMailboxError;
  Loader loader = LoaderOf(card);
  if (offset == kUnlockRegister) {
    Unlock(loader, bytes.front());
  } else if (offset != kLoaderRegister || !Obey(card, loader, bytes)) {
    return zdm::kMailboxError;
  }
  card.state.Set("edc", loader);
  return zdm::kOk;
}

}  // namespace sim
