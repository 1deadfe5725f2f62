#include "flash/image/chip_names.h"

#include "frame/bytes.h"
#include "frame/format.h"

namespace kavu {
namespace {

constexpr std::string_view kChipPrefix = "KTR";
constexpr size_t kLongestHardwareType = 8;

}  // namespace

std::string HardwareType(uint16_t device_id) { return Format("%04X", device_id); }

std::string ChipName(uint16_t device_id) { return Format("KTR%04X", device_id); }

std::string HardwareTypeOfChip(std::string_view chip_name) {
  const bool prefixed = chip_name.find(kChipPrefix) != std::string_view::npos;
  return std::string(chip_name.substr(prefixed ? kChipPrefix.size() : 0, kLongestHardwareType));
}

std::string CharacterCodes(std::string_view text, const char* last_gap) {
  const auto code = [text](size_t i) { return ByteView::OfText(text).U8(i).value_or(0); };
  return Format("KTR[0]=%x KTR[1]=%x KTR[2]=%x KTR[3]=%s%x", code(0), code(1), code(2), last_gap,
                code(3));
}

}  // namespace kavu
