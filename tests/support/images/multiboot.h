// Multiboot image files. Start from a generation's valid image and change what the test is about:
//   MultibootImage image = Multiboot(Generation::kZolt);
//   image[zdm::region::kPepFirmware].version = {3, 1, 7};
//   image.Contents(zdm::region::kBootCode)[0] = 0;
//   WriteBytes("zolt.bin", image.Build());
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/images/components.h"

namespace kavu::test {

// Glennor is the first converged generation.
enum class Generation { kGlennor, kR7n, kKesra, kPavon, kFenno, kZolt };

struct ImageComponent {
  uint32_t region = 0;
  Version version = {1, 2, 3, 4};
  uint16_t card_types = 0;
  uint16_t chip_revision = 0;
  std::optional<Bytes> bytes;  // without them, a valid component of that version
};

struct Board {
  uint16_t device = 0;
  uint16_t ssdid = 0;
  uint16_t ssvid = 0x1077;
};

struct CardList {
  uint16_t card_type = 0;
  std::vector<Board> boards;
};

struct MultibootImage {
  Generation generation = Generation::kZolt;
  uint16_t device = 0;  // the chip that Fenno and Zolt boot code is built for
  std::string signature = "XILT";
  uint16_t table_version = 5;
  Version version = {2, 5, 10};
  Version ffv = {16, 20, 7, 9};
  uint16_t year = 2026;
  uint8_t month = 3;
  uint8_t day = 14;
  uint8_t activation_level = 1;
  std::vector<ImageComponent> components;
  std::vector<CardList> lists;
  bool in_pldm_package = false;

  // The first component for a region, which is added if there is none.
  ImageComponent& operator[](uint32_t region);
  // Its bytes, to be spoilt or replaced. They no longer follow its version.
  Bytes& Contents(uint32_t region);
  void Remove(uint32_t region);
  // Makes these the only boards: in the common list, and as card type 1.
  void Serve(const std::vector<Board>& boards);

  Bytes Build() const;
};

// An image with every component that the generation updates, for the simulator's boards of that
// generation. Its Fenno and Zolt boot code suits the cards of the `lab` machine.
MultibootImage Multiboot(Generation generation);

// A valid component for a region of a generation's flash.
Bytes MakeComponent(Generation generation, uint16_t device, uint32_t region, Version version);

}  // namespace kavu::test
