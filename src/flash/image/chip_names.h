// The two names by which the boot code checks and patchers know a chip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavu {

// How many characters of a hardware type are digits. A one-letter suffix may follow them.
inline constexpr size_t kHardwareTypeDigits = 4;

// The hardware type, "2532" for the PCI device id 0x2532.
std::string HardwareType(uint16_t device_id);
// The chip name, "KTR2532".
std::string ChipName(uint16_t device_id);
// The hardware type in a chip name. A bare hardware type is returned as it is.
std::string HardwareTypeOfChip(std::string_view chip_name);
// "KTR[0]=32 KTR[1]=35 ...": the codes of the first four characters, as traces show them.
// `last_gap` stands before the last code.
std::string CharacterCodes(std::string_view text, const char* last_gap = "");

}  // namespace kavu
