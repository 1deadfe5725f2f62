// Arguments for calling an export as a host would when nothing about them is a reason to refuse.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

namespace kavu::test {

// A name, a large empty buffer, or 1.
template <typename Argument>
Argument Plausible() {
  alignas(std::max_align_t) static std::array<char, 4096> buffer;
  if constexpr (std::is_same_v<Argument, const char*>) {
    return "name";
  } else if constexpr (std::is_pointer_v<Argument>) {
    buffer = {};
    return reinterpret_cast<Argument>(buffer.data());
  } else {
    return 1;
  }
}

}  // namespace kavu::test
