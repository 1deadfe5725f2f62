#include "sim/call.h"

#include <cinttypes>
#include <csignal>

#include "hbaapi/hbaapi.h"
#include "sim/session.h"

namespace sim {
namespace {

struct Request {
  const char* name;
  std::optional<zdm::Handle> handle;
  Args args;
  bool quick = false;
  const Body* refused = nullptr;  // runs for a call that a fault refuses
};

void Log(const Session& session, const Request& request, const Port* port,
         std::string_view outcome) {
  std::string line = request.name;
  if (port) line += Format(" port=%u", port->instance);
  if (!port && request.handle) line += Format(" handle=0x%x", *request.handle);
  for (const Arg& arg : request.args) line += Format(" %s=%s", arg.name, arg.Text().c_str());
  session.Log(line.append(" -> ").append(outcome).append("\n"));
}

zdm::Status Run(const Request& request, Body body) {
  Session& session = Session::Get();
  const std::lock_guard lock(session.mutex);
  // Held here, so that a body which causes a rebuild keeps its own records.
  const std::shared_ptr<const Machine> machine = session.CurrentMachine(!request.quick);
  const Api api = std::string_view(request.name).starts_with("HBA_") ? Api::kHba : Api::kZdm;
  const Port* port = request.handle ? session.PortOf(api, *request.handle) : nullptr;

  const auto answer = [&](zdm::Status status) {
    if (session.IsLogging()) Log(session, request, port, Format("0x%x", status));
    return status;
  };
  const auto die = [&] {
    Log(session, request, port, "died");
    std::raise(SIGKILL);
  };

  if (request.handle && !port) {
    return answer(api == Api::kHba ? zdm::Status{hba::kInvalidHandle} : zdm::kInvalidHandle);
  }
  const std::optional<Fault> fault = session.FindFault(request.name, port, request.args);
  if (!fault) return answer(body(Call(*machine, port, "")));

  if (fault->effect == "die") die();
  const zdm::Status failure = api == Api::kHba ? zdm::Status{hba::kError} : zdm::kFailed;
  if (fault->effect.empty()) {
    if (request.refused) (*request.refused)(Call(*machine, port, ""));
    return answer(fault->status.value_or(failure));
  }
  const zdm::Status status = body(Call(*machine, port, fault->effect));
  if (fault->effect == "die-after") die();
  // "after" is a failure once the work is done, so it fails like a rule without a word.
  if (fault->effect == "after") return answer(fault->status.value_or(failure));
  return answer(fault->status.value_or(status));
}

}  // namespace

std::string Arg::Text() const {
  if (form == Form::kBytes) return HexText(bytes);
  if (form == Form::kText) return {bytes.begin(), bytes.end()};
  return form == Form::kHex ? Format("0x%" PRIx64, number) : std::to_string(number);
}

zdm::Status Serve(const char* name, zdm::Handle handle, Args args, Body body) {
  return Run({name, handle, args}, body);
}

zdm::Status Serve(const char* name, Args args, Body body) {
  return Run({name, std::nullopt, args}, body);
}

zdm::Status ServeQuickly(const char* name, zdm::Handle handle, Args args, Body body) {
  return Run({name, handle, args, /*quick=*/true}, body);
}

zdm::Status ServeCounters(const char* name, zdm::Handle handle, Args args, Body body,
                          Body refused) {
  return Run({name, handle, args, /*quick=*/false, &refused}, body);
}

zdm::Handle OpenHandle(Api api, const Port& port) { return Session::Get().Open(api, port); }

void CloseHandle(zdm::Handle handle) { Session::Get().Close(handle); }

}  // namespace sim
