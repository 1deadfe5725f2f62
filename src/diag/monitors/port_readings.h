// What a monitor over all ports says of the ports that it could not read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/status.h"
#include "report/outcome.h"
#include "report/port_walk.h"

namespace kavu {

// A monitor over all ports walks them as the reports do: a port that could not be read is named in
// the pass that tried it, and the monitor fails. The readings have no XML form, so under -x the
// monitor's end names those ports in its one status.
class PortReadings {
 public:
  // One pass. `read` returns a success, or the failure that names the port; on the screen the
  // pass shows that failure in its own way, where the reading would have stood.
  void Pass(const PortWalk& walk, const std::function<Outcome(DeviceRecord& port)>& read);
  // A reading of the one port that a monitor watches: a failure is kept as a pass keeps it.
  void Take(const Outcome& outcome);
  // The result of the last failure, or 0. `last`, a failure of the monitor's own, comes after the
  // ports': it is printed, and under -x its message ends the status.
  int End(const std::optional<Outcome>& last = std::nullopt) const;

 private:
  void Keep(const std::string& message);

  int result_ = kOk;
  std::vector<std::string> failures_;  // each once, however many passes said it
};

}  // namespace kavu
