// The pauses of a long list in the menus.
#pragma once

#include <cstddef>

#include "report/lines.h"

namespace kavu {

// Counts the items of a list. The first page holds one item more than the others.
class ListPager {
 public:
  explicit ListPager(size_t page = 5) : page_(page) {}

  // Call after each item. A page that ends where no pause is allowed is the last one.
  void ItemDone(bool may_pause = true) {
    if (items_ == page_ && may_pause) {
      PauseInMenus();
      items_ = 0;
    }
    ++items_;
  }

 private:
  size_t page_;
  size_t items_ = 0;
};

// The pause itself, also outside the menus.
void PauseForEnter();

}  // namespace kavu
