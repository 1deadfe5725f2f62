// The facts about an adapter by which an image is checked and fitted to it.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {

struct SubSystemInfo {
  uint16_t ssvid = 0;
  uint16_t ssdid = 0;
  uint32_t instance = 0;
  uint32_t requested_region = 0;
  // The first converged generation leaves these two unset.
  uint16_t fc_device_id = 0;
  uint16_t chip_revision = 0;
  std::string model;  // as the device record holds it
};

}  // namespace kavu
