// The prompts for the settings of the loopback test or, while bLoopBackTest is clear, of the
// read/write buffer test. Each stores its answer in the user's diagnostics table and gives 0.
#pragma once

#include "menus/engine/menu.h"

namespace kavu {

struct DeviceRecord;

// In all menus of the tests 0 leads to the main menu, and 98 and 99 are refused.
inline constexpr MenuPolicy kTestMenuPolicy = {.on_back = VUMO_RETURN_TO_MAIN_MENU,
                                               .takes_exits = false};

// Lists, whose last item gives VUMO_RETURN_TO_SECOND_LEVEL_MENU.
int PromptDataPattern(DeviceRecord& port);
int PromptDataSize(DeviceRecord& port);
int PromptOnErrorPolicy(DeviceRecord& port);
int EnableDisableTestContinuousMode(DeviceRecord& port);
int SelectLoopbackTypeMenu(DeviceRecord& port);

// These ask until count and increment fit together. While their own value is 0 they ask nothing
// and give VUMO_RETURN_TO_PREV_MENU.
int PromptTestCount();
int PromptTestIncrement();

}  // namespace kavu
