// The FEC and BB credit recovery bits of an FC board config image, found through the port's
// template. Reading the image from flash, and writing it back, is the caller's business.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "frame/bytes.h"
#include "inventory/records.h"

namespace kavu {

inline constexpr size_t kBoardConfigPorts = 4;
// As the port number of a request; ports count from 1.
inline constexpr uint8_t kEveryBoardPort = 0;

// The bytes of the board config that hold one port's settings, its slot. BB credit recovery
// shares the training byte.
struct BoardPortBytes {
  uint8_t port;  // on its card, from 1
  size_t training;
  size_t host_support;
  bool may_be_absent = false;  // on a two-port board, where the byte is erased
};
// The slots of a chip's ports; none for a chip whose board config has no such settings.
std::span<const BoardPortBytes> BoardConfigPortBytes(ChipType chip);

struct FECSettingsRequest {
  uint32_t instance = 0;
  uint16_t chip_revision = 0;
  uint8_t port = kEveryBoardPort;
  // Of ports 1 to 4. A write enables FEC for any value but 0; a read gives 1 or 0.
  std::array<uint8_t, kBoardConfigPorts> settings{};
  bool write = false;
  Wwn wwpn{};
  std::string serial_number = {};
  std::string model = {};
  // After a write that read back damaged, which settings are in force.
  const char* in_force = "";
};

struct BBCRSettingsRequest {
  struct Setting {
    bool enabled = false;
    uint8_t bb_sc_n = 0;
  };

  uint8_t port = kEveryBoardPort;
  bool write = false;
  std::array<Setting, kBoardConfigPorts> settings{};
};

// Reads the ports' FEC settings, or changes them and seals the image. 0; 194 without a template;
// 35 for another family's; else what the builders give for a bad file.
int AccessAdapterFECSettings(const DeviceRecord& port, FECSettingsRequest& request,
                             ByteWriter image);
// Reads the ports' BB credit recovery settings. A write does no more than also seal the image.
int AccessAdapterBBCRSettings(const DeviceRecord& port, BBCRSettingsRequest& request,
                              ByteWriter image);

}  // namespace kavu
