// The report on the flash memo block.
#pragma once

#include <cstdint>

namespace kavu {

struct DeviceRecord;

enum class MemoView : uint8_t { kWholeBlock = 0, kFamilyVersion = 1, kMultibootVersion = 2 };

int DisplayAdapterFlashMemoBlock(const DeviceRecord* port, MemoView view);

// "Jan." to "Dec." for 1 to 12, else empty.
const char* GetAbbreviationNameOfMonth(int month);

}  // namespace kavu
