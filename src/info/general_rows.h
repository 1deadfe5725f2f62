// The facts of a port's general information.
#pragma once

#include <string>

#include "report/lines.h"

namespace kavu {

struct DeviceRecord;

// The three forms differ in what they ask the adapter, in order, and here and there in wording.
enum class ReportForm { kText, kXml1, kXml2 };

// Every row of one form, in its order. Stores the fabric's names in the record. A read that failed
// is shown as Unknown and noted, so that the command names it and fails: so too the rows of the
// link, without `link_read`, when the caller's read of the port property failed and the record
// holds an earlier one.
Rows GeneralRows(DeviceRecord& port, ReportForm form, bool link_read);

// "Enabled" or "Disabled", or why neither is known, for a result of GetAdapterLockdownMode.
const char* LockdownText(int result, bool locked);

}  // namespace kavu
