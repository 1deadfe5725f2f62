// A typed definition file, read whole.
#pragma once

#include <string>
#include <string_view>

#include "frame/buffer.h"

namespace kavu::datfile {

struct Source {
  // 0; 1 when it cannot be opened, 2 on a read error, 13 when it is absurdly large, 115.
  int status = 0;
  Buffer bytes;

  std::string_view text() const { return bytes.view().Chars(); }
};

// What an empty or a short file means is the caller's to say.
Source Load(const std::string& path);

}  // namespace kavu::datfile
