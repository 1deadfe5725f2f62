// Saving the firmware's FC event trace.
#include "info/fce_trace.h"

#include "cli/family.h"

namespace kavu {
namespace {

ParseResult ParseTrace(const Words& words) {
  if (words.count() != 3) return Refuse(Naming(2));
  command.g_CmdOperation = Operation::kFceTrace;
  return TakeFileName(words[2]);
}

constexpr CommandWord kWords[] = {
    {.forms = "-trace /trace -fcetrace /fcetrace",
     .flag = &CommandState::bGetFCETrace,
     .min_count = 3,
     .adapter = AdapterForm::kOne,
     .bad_adapter = Naming(2),
     .tail = ParseTrace},
};

int SaveTrace(const DeviceRecord& port) {
  return GetAdapterFCTrace(port, command.FileName.c_str());
}

constexpr Action kActions[] = {{.operation = Operation::kFceTrace, .port = SaveTrace}};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bGetFCETrace,
     .guards = {NeedsPhysicalPort},
     .actions = kActions,
     .otherwise_needs_port = false},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
