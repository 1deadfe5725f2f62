// The road of every edit command: read, change, write, reload, report.
#pragma once

#include <functional>
#include <optional>

#include "report/outcome.h"
#include "vport/edif/edif_status.h"
#include "vport/edif/entries.h"

namespace kavu {

// Why a list is not to be written; nothing when it is. One without a message is not reported.
using EDifRefusal = std::optional<Outcome>;

// "Unable to update config!", or another text with its result.
Outcome NotApplied(const char* text = kEDifNotUpdatedText);

// How a command tells that the file could not be read, or written.
struct EDifFileFailures {
  Outcome unreadable = Failure(kEDifUnreadable, kEDifUnreadableText);
  Outcome unwritable = NotApplied();
};

// 0; kRebootRequired when the daemon did not reload the file; or the result of a failure, which
// leaves the file as it was.
int EditEDifConfig(const std::function<EDifRefusal(EDifConfigList&)>& change,
                   const EDifFileFailures& failures = {});

}  // namespace kavu
