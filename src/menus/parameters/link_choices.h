// Which data rates and connection options the menus offer on a port.
#pragma once

#include <vector>

#include "menus/engine/menu.h"

namespace kavu {

struct DeviceRecord;

struct LinkChoices {
  std::vector<MenuItem> items;  // each with the value that NVRAM takes
  int current;                  // the value to mark, which some chips fix whatever is `stored`
  bool read_only = false;
};

LinkChoices DataRateChoices(const DeviceRecord& port, int stored);
LinkChoices ConnectionChoices(const DeviceRecord& port, int stored);

}  // namespace kavu
