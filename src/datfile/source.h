// A typed definition file, read whole.
#pragma once

#include <string>
#include <string_view>

#include "datfile/dialects.h"
#include "frame/buffer.h"

namespace kavu::datfile {

struct Source {
  // 0; 1 when it cannot be opened, 2 on a read error, 13 when it is no regular file, is larger
  // than its kind may be or, for a text, holds a zero byte; 115.
  int status = 0;
  Buffer bytes;

  std::string_view text() const { return bytes.view().Chars(); }
};

// A file in `dialect`. What an empty or a short file means is the caller's to say.
Source Load(const std::string& path, const Dialect& dialect);
// A binary image, such as a dump of a region.
Source LoadImage(const std::string& path);

}  // namespace kavu::datfile
