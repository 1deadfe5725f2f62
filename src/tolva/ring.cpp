#include "tolva/ring.h"

#include <algorithm>

#include "frame/console.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr size_t kLongestEntry = 255;

}  // namespace

std::vector<std::string> RingEntries(ByteView entries, const Ring& ring) {
  std::vector<std::string> texts;
  const size_t size = ring.entry_size;
  while (size != 0 && texts.size() < ring.count && entries.Has(texts.size() * size, size)) {
    texts.push_back(Trim(entries.Text(texts.size() * size, std::min(size, kLongestEntry))));
  }
  if (ring.head < texts.size()) std::ranges::rotate(texts, texts.begin() + ring.head);
  return texts;
}

bool PrintRing(ByteView entries, const Ring& ring) {
  bool printed = false;
  for (const std::string& text : RingEntries(entries, ring)) {
    if (text.empty()) continue;
    vumoPrint("%s", ShownText(text).c_str());
    printed = true;
  }
  return printed;
}

}  // namespace kavu
