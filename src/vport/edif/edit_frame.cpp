#include "vport/edif/edit_frame.h"

#include "frame/status.h"
#include "vport/edif/host_config.h"

namespace kavu {

Outcome NotApplied(const char* text) { return Failure(kEDifNotApplied, "%s", text); }

int EditEDifConfig(const std::function<EDifRefusal(EDifConfigList&)>& change,
                   const EDifFileFailures& failures) {
  EDifConfig config = LoadEDifConfig();
  if (const auto refusal = EDifEditRefusal(config)) {
    return Report(Failure(kEDifUnreadable, "%s", refusal->c_str()));
  }
  if (!config) return Report(failures.unreadable);
  if (const EDifRefusal refusal = change(config.list)) {
    return refusal->message.empty() ? refusal->result : Report(*refusal);
  }
  const int result = SaveEDifConfig(config.list);
  if (result == kOk) return ReportSuccess(result, kEDifReloadedText);
  if (result != kRebootRequired) return Report(failures.unwritable);
  return Report(WithReboot(Success(result, "Configuration updated. %s", kEDifRestartText)));
}

}  // namespace kavu
