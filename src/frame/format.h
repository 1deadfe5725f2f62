// printf-style formatting into strings that cannot overflow.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace kavu {

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string FormatV(const char* format, va_list arguments);

// "a", "a and b", "a, b and c".
std::string NamesText(const std::vector<std::string>& names);

}  // namespace kavu
