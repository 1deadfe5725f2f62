/*
 * Keeps the process's picture of the machine in step with the environment and the box, and ties
 * handles to ports. A refresh follows the environment first, since that sets the box in which the
 * changes file is then sought. Either step drops the machine when its input differs, and
 * BuildMachine makes a new one from the description and the changes. The methods take no lock
 * themselves, so callers share the public mutex.
 */
#include "sim/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "sim/driver.h"

namespace sim {
namespace {

constexpr int kMostBases = 16;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

Value Parse(const std::string& path, const Bytes& text) {
  return Value(ParseDescription(path, std::string(text.begin(), text.end())));
}

// `machine` is a path, or the name of one of $KAVU_MACHINES.
Value ReadDescription(const std::string& machine, const Value& asker = {}, int depth = 0) {
  // A name without a slash is looked up among the machines, so a file in the current folder has to
  // be given as "./name.json".
  const bool named = machine.find('/') == std::string::npos;
  const std::string path = named ? Environment("KAVU_MACHINES") + "/" + machine + ".json" : machine;
  const std::optional<Bytes> text = ReadFile(path);
  // The asker is the "base" value that led here, so the message can say where the bad name stands.
  // Reject ends the process, which is why the text can be used below without another check.
  if (!text) asker.Reject("cannot read the description " + path);
  if (depth > kMostBases) asker.Reject("the bases form a loop");
  const Value description = Parse(path, *text);
  const Value base = description["base"];
  // The nearer description lies on top, so its members win over those of its base, and that base's
  // over the next.
  return base ? description.Over(ReadDescription(base.Text(), base, depth + 1)) : description;
}

}  // namespace

Session& Session::Get() {
  static Session& session = *new Session;
  return session;
}

std::shared_ptr<const Machine> Session::CurrentMachine(bool refresh) {
  if (!refresh && machine_) return machine_;
  FollowEnvironment();
  FollowChanges();
  if (!machine_) BuildMachine();
  // Set on each refresh, even when the machine stays, because the variable can change alone.
  // Described rules each end in ";", so the two texts join cleanly.
  faults_.Set(described_faults_ + Environment("KAVU_FAULT"));
  return machine_;
}

void Session::FollowEnvironment() {
  const std::string machine_path = Environment("KAVU_MACHINE");
  const std::string box = Environment("KAVU_BOX");
  if (machine_path.empty() || box.empty()) Abandon("KAVU_MACHINE and KAVU_BOX must be set");
  if (machine_path != machine_path_ || box != box_) {
    machine_path_ = machine_path;
    box_ = box;
    description_ = ReadDescription(machine_path);
    machine_.reset();
    // Open handles refer to ports of the former machine or box, so they do not carry over.
    handles_.clear();
    faults_ = {};
  }
  if (const std::string path = Environment("KAVU_CALL_LOG"); path != log_path_) {
    if (IsLogging()) close(log_);
    log_path_ = path;
    // An empty path makes open fail, which leaves the descriptor negative and so turns logging
    // off. Appending lets several processes share one log.
    log_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (!path.empty() && !IsLogging()) Abandon("cannot write the call log " + path);
  }
}

void Session::FollowChanges() {
  const std::string path = box_ + "/sim/changes.json";
  Bytes text = ReadFile(path).value_or(Bytes());
  // Contents are compared, not times, so a file rewritten with the same text keeps the machine. A
  // missing file counts as empty.
  if (text == changes_text_) return;
  changes_text_ = std::move(text);
  changes_ = changes_text_.empty() ? Value() : Parse(path, changes_text_);
  machine_.reset();
}

void Session::BuildMachine() {
  machine_ = std::make_shared<Machine>(changes_.Over(description_), Store(box_ + "/sim"));
  PublishInstances(*machine_);
  InstallDriverFiles(*machine_);
  described_faults_.clear();
  for (const Value& rule : machine_->spec["faults"].Items()) described_faults_ += rule.Text() + ";";
  // The new machine has new Port objects, so each handle is pointed at the port with the same
  // state folder. One without a match stays null, and its handle remains in the map until closed.
  for (auto& [handle, open] : handles_) {
    open.port = nullptr;
    for (const Port& port : machine_->ports) {
      if (port.state.Path("") == open.folder) open.port = &port;
    }
  }
}

zdm::Handle Session::Open(Api api, const Port& port) {
  // Numbers count up from 0x10001 and do not go back when a handle is closed, so a stale handle
  // does not come to mean a newer port.
  handles_[++last_handle_] = {api, port.state.Path(""), &port};
  return last_handle_;
}

const Port* Session::PortOf(Api api, zdm::Handle handle) const {
  const auto found = handles_.find(handle);
  // A handle opened through the other API is treated as not open.
  return found != handles_.end() && found->second.api == api ? found->second.port : nullptr;
}

void Session::Log(const std::string& line) const {
  if (IsLogging() && write(log_, line.data(), line.size()) < 0) {
    Abandon("cannot write the call log " + log_path_);
  }
}

}  // namespace sim
