// Turns an image back into text: a copy of its template with the image's values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "datfile/line.h"
#include "frame/bytes.h"

namespace kavu::datfile {

// Sees each line of the template with the template's own value. A result other than 0 stops the
// rendering and is its status.
using TemplateCheck = std::function<int(const Line&)>;

struct Rendering {
  // 0 when the whole template was used. A line that is no valid field, or that ends past the image,
  // gives invalid data in the NVRAM dialect and a wrong file in the others.
  int status = 0;
  std::string text;  // the lines before the one that stopped it
};

// Comments and blank lines are copied. Field lines are cut after their "=", and end in CR LF.
Rendering Render(std::string_view template_file, const Dialect& dialect, ByteView image,
                 const TemplateCheck& check = {});

}  // namespace kavu::datfile
