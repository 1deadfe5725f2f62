// Texts from the adapter in the names of files.
#pragma once

#include <algorithm>
#include <string>

namespace kavu {

// A text from the adapter must not choose the folder that a file goes to.
inline std::string AsFileNameText(std::string text) {
  std::replace(text.begin(), text.end(), '/', '_');
  return text;
}

}  // namespace kavu
