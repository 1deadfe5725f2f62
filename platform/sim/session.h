// What one process knows of the machine: its description, open handles, fault rules and call log.
// Areas reach all this through sim/call.h.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sim/faults.h"

namespace sim {

class Session {
 public:
  // Never destroyed, since threads and exit handlers may call until the very end.
  static Session& Get();

  // With `refresh`, first catches up with the environment and with $KAVU_BOX/sim/changes.json.
  std::shared_ptr<const Machine> CurrentMachine(bool refresh);
  // Makes the next call build the machine afresh.
  void RebuildMachine() { machine_.reset(); }

  zdm::Handle Open(Api api, const Port& port);
  void Close(zdm::Handle handle) { handles_.erase(handle); }
  // Null for a handle that is not open, or whose port has left the machine.
  const Port* PortOf(Api api, zdm::Handle handle) const;

  std::optional<Fault> FindFault(const char* name, const Port* port, Args args) {
    return faults_.Find(name, port, args);
  }

  bool IsLogging() const { return log_ >= 0; }
  void Log(const std::string& line) const;

  // Recursive, because a signal handler may close a port in the middle of a call.
  std::recursive_mutex mutex;

 private:
  struct OpenPort {
    Api api;
    std::string folder;  // of its state, which identifies a port from one machine to the next
    const Port* port;
  };

  void FollowEnvironment();
  void FollowChanges();
  void BuildMachine();

  std::string machine_path_;
  std::string box_;
  std::string log_path_;
  int log_ = -1;
  Value description_;
  Bytes changes_text_;
  Value changes_;
  std::shared_ptr<const Machine> machine_;
  std::string described_faults_;
  FaultRules faults_;
  std::map<zdm::Handle, OpenPort> handles_;
  zdm::Handle last_handle_ = 0x10000;
};

}  // namespace sim
