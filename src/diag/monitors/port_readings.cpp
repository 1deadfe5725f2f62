#include "diag/monitors/port_readings.h"

#include <algorithm>

#include "frame/console.h"

namespace kavu {

void PortReadings::Pass(const PortWalk& walk,
                        const std::function<Outcome(DeviceRecord& port)>& read) {
  PortWalk quiet = walk;
  quiet.keeps_statuses = true;
  const WalkResult walked = WalkReportPorts(quiet, [&](DeviceRecord& port) {
    const Outcome outcome = read(port);
    if (outcome.failed) Keep(outcome.message);
    return outcome.result;
  });
  Keep(walked.failures);
  if (walked.result != kOk) result_ = walked.result;
}

void PortReadings::Take(const Outcome& outcome) {
  if (!outcome.failed) return;
  Keep(outcome.message);
  result_ = outcome.result;
}

int PortReadings::End(const std::optional<Outcome>& last) const {
  if (!output.bXmlOutPut) return last ? Report(*last) : result_;
  const int result = last ? last->result : result_;
  if (result == kOk) return kOk;
  std::string message;
  for (const std::string& failure : failures_) message += failure + ' ';
  if (last) message += last->message;
  if (!message.empty() && message.back() == ' ') message.pop_back();
  return ReportFailure(result, "%s", message.c_str());
}

void PortReadings::Keep(const std::string& message) {
  if (message.empty() || std::ranges::find(failures_, message) != failures_.end()) return;
  failures_.push_back(message);
}

}  // namespace kavu
