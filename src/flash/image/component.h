// One component of a multiboot image, as its validator sees it.
#pragma once

#include "flash/image/layout_table.h"
#include "frame/bytes.h"

namespace kavu {

struct Component {
  Component(ByteView image, const ILTRegionEntry& located_by)
      : entry(located_by),
        bytes(LocateComponent(image, located_by).value_or(ByteView{})),
        in_image(LocateComponent(image, located_by).has_value()) {}

  ILTRegionEntry entry;
  ByteView bytes;  // empty unless all of it lies in the image
  bool in_image;
};

}  // namespace kavu
