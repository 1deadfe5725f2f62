// The board configuration, personality and iSCSI regions of the converged cards, as they leave the
// factory. A Kesra card has both personalities, and its user may choose.
#include "sim/flash.h"

namespace sim {
namespace {

using namespace zdm::region;

constexpr size_t kWord = 4;

uint32_t SubsystemIds(const Card& card) {
  return uint32_t{card.subsystem_device_id} << 16 | card.subsystem_vendor_id;
}

void PutIds(Bytes& image, const Card& card, size_t offset, size_t count) {
  for (size_t at = 0; at < count; ++at) {
    PutLittle(image, offset + at * kWord, kWord, SubsystemIds(card));
  }
}

// Slot n of card c has the address 02:00:5e:10:c:n.
void PutMacs(Bytes& image, const Card& card, size_t offset) {
  constexpr uint64_t kFirstAddress = 0x02005E100000;
  constexpr size_t kSlots = 16, kSlotSize = 8;
  for (size_t slot = 0; slot < kSlots; ++slot) {
    PutLittle(image, offset + slot * kSlotSize, kSlotSize, kFirstAddress | card.index << 8 | slot);
  }
}

Bytes MakeR7nBoardConfig(const Card& card) {
  constexpr uint32_t kBoardMagic = 0x12345678;
  constexpr size_t kSize = 4096, kMagic = 0x128, kFirstId = 0x17C, kIds = 0x194, kDdrType = 0x1F0,
                   kMacs = 0x800, kChecksum = 0xFFC;
  Bytes image(kSize);
  PutLittle(image, kMagic, kWord, kBoardMagic);
  PutIds(image, card, kFirstId, 1);
  PutIds(image, card, kIds, 7);
  image[kDdrType] = 1;
  PutMacs(image, card, kMacs);
  Seal(image, kChecksum, kWord);
  return image;
}

Bytes MakeKesraBoardConfig(const Card& card) {
  constexpr size_t kSize = 20480, kChecksum = 0x1C, kExclusivity = 0x40, kMacs = 0x400,
                   kIds = 0x1800;
  constexpr uint8_t kUserMayChange = 0x10;
  Bytes image(kSize);
  image[kExclusivity] = kUserMayChange;
  PutMacs(image, card, kMacs);
  PutIds(image, card, kIds, 8);
  Seal(image, kChecksum, kWord);
  return image;
}

Bytes MakeBoardConfig(const Card& card, uint32_t) {
  return card.chip.family == Family::kR7n ? MakeR7nBoardConfig(card) : MakeKesraBoardConfig(card);
}

Bytes MakeFeatureMask(const Card&, uint32_t) {
  constexpr size_t kMaskWord = 12;
  constexpr uint32_t kBothPersonalities = 2 << 22;
  Bytes image;
  PutLittle(image, kMaskWord, kWord, kBothPersonalities);
  return image;
}

Bytes MakeFeatureArea(const Card& card, uint32_t) {
  constexpr size_t kSize = 256, kPersonality = 4;
  Bytes image(kSize);
  Put(image, 0, BytesOf("GFCG"));
  image[kPersonality] = card.chip.converged;
  Seal(image, kSize - kWord, kWord);
  return image;
}

Bytes MakeIscsiDefaults(const Card& card, uint32_t) {
  constexpr uint32_t kIscsiSignature = 0x5555AAAA;
  constexpr size_t kSize = 6176, kChecksum = 4, kIds = 24;
  Bytes image(kSize);
  PutLittle(image, 0, kWord, kIscsiSignature);
  PutIds(image, card, kIds, 1);
  Seal(image, kChecksum, kWord);
  return image;
}

// None of the four ports boots over iSCSI.
Bytes MakeIscsiParameters(const Card&, uint32_t) { return Bytes(4096); }

const FactoryContents kContents[] = {
    {{kBoardConfig}, MakeBoardConfig},         {{kFeatureConfig}, MakeFeatureMask},
    {{kKesraBoardConfig}, MakeFeatureArea},    {{kIscsiFactoryDefaults}, MakeIscsiDefaults},
    {{kIscsiParameters}, MakeIscsiParameters},
};

}  // namespace
}  // namespace sim
