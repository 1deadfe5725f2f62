/*
 * Turns device text fields into strings: as delivered, or reduced to printable ASCII, or made
 * presentable for messages.
 */
#include "inventory/records.h"

#include "frame/text.h"

namespace kavu {

std::string DeviceText(ByteView field) { return field.Text(); }

std::string PrintableDeviceText(std::string_view text) {
  std::string printable(text);
  // Dropped characters leave no gap, so "ab", a tab and "c" become "abc".
  std::erase_if(printable, [](char c) { return !IsPrintable(c); });
  return printable;
}

std::string DeviceRecord::model() const { return ShownText(exact_model()); }

}  // namespace kavu
