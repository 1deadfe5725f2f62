// The records by which Fenno and Zolt cards choose between the two copies of their regions.
#pragma once

#include "sim/flash.h"

namespace sim {

// The choice as the card's own boot loader makes it. Only Zolt has flags beyond the image set.
zdm::ActiveRegions DecideActiveRegions(const Flash& flash, Family family);

}  // namespace sim
