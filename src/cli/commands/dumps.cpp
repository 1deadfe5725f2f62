// Saving firmware dumps.
#include "diag/monitors/dumps.h"

#include "cli/family.h"
#include "frame/files.h"

namespace kavu {
namespace {

constexpr SubWord kDumpTypes[] = {
    {"raw 0", Operation::kFirmwareDumpRaw},
    {"txt 1", Operation::kFirmwareDumpText},
};

// Only the short form adds the extension.
ParseResult ParseFirmwareDump(const Words& words) {
  const std::string& file = words[2];
  if (words.count() == 3) {
    command.g_CmdOperation = Operation::kFirmwareDumpRaw;
    return TakeFileName(file.empty() || HasExtension(file, "gz") ? file : file + ".gz");
  }
  int code = 0;
  const bool typed = words.count() == 5 && words.Is(3, "--type /type") &&
                     SelectOperation(kDumpTypes, words, 4, code);
  return typed ? TakeFileName(file) : Refuse(Naming(2));
}

constexpr SubWord kMpiOperations[] = {
    {"--trigger /trigger", Operation::kMpiDumpTrigger},
    {.forms = "--save /save", .operation = Operation::kMpiDumpSave, .takes_file = true},
};

constexpr CommandWord kWords[] = {
    {.forms = "-fwdump /fwdump",
     .flag = &CommandState::bGetFwDump,
     .min_count = 3,
     .adapter = AdapterForm::kOne,
     .bad_adapter = Naming(2),
     .tail = ParseFirmwareDump},
    {.forms = "-mpidump /mpidump",
     .flag = &CommandState::bMpiFw,
     .min_count = 3,
     .adapter = AdapterForm::kAny,
     .bad_adapter = Naming(2),
     .sub_words = kMpiOperations,
     .bad_sub_word = Naming(2)},
};

int SaveRawDump(const DeviceRecord& port) {
  Trace("Retrieving a firmware dump in raw format...");
  return GetAdapterPortFirmwareDumpRaw(&port, command.FileName);
}

int SaveTextDump(const DeviceRecord& port) {
  Trace("Retrieving a firmware dump in txt format...");
  return GetAdapterPortFirmwareDump(&port, kTextDump, command.FileName);
}

int ForceDump(const DeviceRecord& port) {
  Trace("Forcing a FW dump...");
  return ForceAdapterFirmwareDump(&port);
}

constexpr Action kFirmwareActions[] = {
    {.operation = Operation::kFirmwareDumpRaw, .port = SaveRawDump},
    {.operation = Operation::kFirmwareDumpText, .port = SaveTextDump},
    {.operation = Operation::kFirmwareDumpForce, .port = ForceDump},
};

constexpr Action kMpiActions[] = {
    {.operation = Operation::kMpiDumpTrigger,
     .port = [](DeviceRecord& port) { return ForceAdapterMpiFwDump(&port); }},
    {.operation = Operation::kMpiDumpSave,
     .port = [](DeviceRecord& port) { return GetAdapterMpiFwDumpAll(&port, command.FileName); }},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bGetFwDump, .actions = kFirmwareActions},
    {.flag = &CommandState::bMpiFw, .guards = {NeedsPhysicalPort}, .actions = kMpiActions},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
