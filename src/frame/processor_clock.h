// The time that this process has spent computing, by which the tests time their commands.
#pragma once

#include <ctime>

namespace kavu {

inline long ProcessorMilliseconds() { return std::clock() / (CLOCKS_PER_SEC / 1000); }

}  // namespace kavu
