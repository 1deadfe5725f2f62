// Changing, loading, saving and programming a port's NVRAM.
#include "cli/family.h"
#include "command/user_parameters.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/settings.h"
#include "inventory/records.h"
#include "nvram/defaults.h"
#include "nvram/load.h"
#include "nvram/nvram_status.h"
#include "nvram/save.h"
#include "nvram/serial_number.h"
#include "nvram/set_parameters.h"
#include "nvram/templates.h"
#include "report/outcome.h"

namespace kavu {
namespace {

constexpr char kProgramKey[] = "node.hba.nvram.program.enable";
constexpr size_t kLongestProgramWord = 32;

// NVRAM has these as "disable" switches.
constexpr std::string_view kInvertedParameters = "EB EnableBIOS EC EnableZEFN";

// -n <adapter> {default | <OEM>}
ParseResult ParseParameterSource(const Words& words) {
  const OemTemplate oem = FindOEMType(words[2]);
  const bool defaults = words.Is(2, "default");
  if (!defaults && oem == OemTemplate::kUnknown) return Refuse(kRefuseMissingInput);
  ParseHBAId(words[1]);
  if (command.bParseErr) return Refuse(kRefuseAllAdapters);
  command.bUpdateHBAParam = false;
  command.bLoadHBAParamDefault = defaults;
  command.bLoadNVRAMTemplate = !defaults;
  if (!defaults) command.g_OEMType = oem;
  return 0;
}

int TakeParameter(const std::string& name, std::string value) {
  if (const int status = ParseNVRAMParameter(name, value)) return status;
  const int number = LeadingInteger(value);
  AddUserNVRAMConfig(name, IsOneOf(name, kInvertedParameters) ? number == 0 : number);
  return 0;
}

ParseResult ParseParameterChanges(const Words& words) {
  InitializeParamTable();
  if (words.count() == 3) return ParseParameterSource(words);
  if (!HasWholeGroups(words, 2, 2)) return Refuse(kRefuseMissingInput);
  ParseHBAId(words[1]);
  if (command.bParseErr) return RefuseWord(words[1]);
  return ForEachPair(words, 2, TakeParameter);
}

// -r <adapter> {<file> | save <file> | dump <file>}
ParseResult ParseNvramFile(const Words& words) {
  if (words.count() > 4) return Refuse(kRefuseOption);
  if (words.count() == 3) {
    command.bLoadHBANVRAMForce = command.g_ForceUpdate && IsSettingOn(kProgramKey);
    command.bUpdateRawNVRAM = !command.bLoadHBANVRAMForce;
    return TakeFileName(words[2]);
  }
  const bool as_text = words.Is(2, "save");
  if (!as_text && !words.Is(2, "dump")) return RefuseWord(words[2], kUnsupportedOperand);
  command.bUpdateRawNVRAM = false;
  command.bSaveNVRAMToFile = true;
  command.g_CmdOperation = as_text ? Operation::kNvramSave : Operation::kNvramDump;
  return TakeSaveFileName(words[3], as_text ? "dat" : "bin");
}

// -gnvl <adapter> <file>
ParseResult ParseGlobalNvramFile(const Words& words) {
  if (words.count() > 3) return Refuse(kRefuseOption);
  ParseHBAId(words[1]);
  return command.bParseErr ? Refuse(kRefuseAllAdapters) : TakeFileName(words[2]);
}

int TakeSerialNumber(const std::string& value) {
  const auto refuse = [](const char* text) { return Refuse(kInvalidSerialNumber, "%s", text); };
  switch (validateSerialNumber(value)) {
    case SerialCheck::kValid:
      return 0;
    case SerialCheck::kTooShort:
      return refuse("Error: Missing digits Serial Number!");
    case SerialCheck::kTooLong:
      return refuse("Error: Serial Number must be a 13 characters!");
    case SerialCheck::kBadLetter:
      return refuse("Error: Serial Number must be between a00000 - u97151!");
    case SerialCheck::kBadDigits:
      return refuse("Error: The last 5 characters of serial number must be numberic values!");
    case SerialCheck::kTooLarge:
      return refuse("Error: Serial Number must be less then u97152");
  }
  return refuse("Error: Invalid Serial Number!");
}

int TakeProgramOption(const std::string& name, const std::string& value) {
  for (const size_t length : {name.size(), value.size()}) {
    if (length == 0 || length > kLongestProgramWord) return Refuse(kInvalidNvramOption);
  }
  if (IsOneOf(name, "SerialNo SN")) return TakeSerialNumber(value);
  if (!IsOneOf(name, "MultiPort MP")) {
    return Refuse(kInvalidNvramOption, "Invalid option '%s'!", name.c_str());
  }
  const int number = CheckNumber(value);
  if (number == 0 || number == 1) return addOptionForProgrammingNOVRAM("MP", number);
  return Refuse(kInvalidNvramOption, "Invalid command option (%s=%s)!", name.c_str(),
                value.c_str());
}

int parseNOVRAMProgramOption(const std::string& name, const std::string& value) {
  const int result = TakeProgramOption(name, value);
  Trace("parseNOVRAMProgramOption: returns %d", result);
  return result;
}

// -pn <adapter> <name> <value>...
ParseResult ParseProgramOptions(const Words& words) {
  InitializeParamTable();
  return ForEachPair(words, 2, parseNOVRAMProgramOption) == 0 ? 0 : Refuse(kRefuseMissingInput);
}

constexpr CommandWord kWords[] = {
    {.forms = "-n /n", .flag = &CommandState::bUpdateHBAParam, .tail = ParseParameterChanges},
    {.forms = "-r /r",
     .flag = &CommandState::bUpdateRawNVRAM,
     .min_count = 3,
     .adapter = AdapterForm::kOneWhenSave,
     .tail = ParseNvramFile},
    {.forms = "-gnvl /gnvl",
     .flag = &CommandState::bUpdateGlobalNVRAM,
     .min_count = 3,
     .tail = ParseGlobalNvramFile},
    {.forms = "-pn /pn",
     .flag = &CommandState::bProgramNVRAM,
     .key = kProgramKey,
     .gate = Gate::kRefuse,
     .min_count = 3,
     .count_fits = IsEvenCount,
     .adapter = AdapterForm::kOne,
     .tail = ParseProgramOptions},
};

int LoadFile(DeviceRecord& port) { return UpdateAdapterNVRAMFromFile(port, command.FileName); }

int SaveFile(DeviceRecord& port) {
  return command.g_CmdOperation == Operation::kNvramSave
             ? SaveSingleAdapterNVRAMToFile(&port, command.FileName)
             : SaveSingleAdapterNVRAMToBinaryFile(port, command.FileName);
}

int RestoreDefaults(DeviceRecord& port) {
  const int status = IsNvramRestoreDefaultFromFlashSupport(port);
  if (status == kOk) return RestoreDefaultNVRAM(&port);
  return ReportFailure(
      status, "NVRAM restore default is disabled with HBA %u (%s). No valid default Nvram data!",
      port.instance, port.model().c_str());
}

constexpr Branch OnPhysicalPorts(Flag flag, PortCall port, Call all = nullptr) {
  return {.flag = flag, .guards = {NeedsPhysicalPort}, .port = port, .all = all};
}

constexpr Branch kBranches[] = {
    OnPhysicalPorts(
        &CommandState::bUpdateHBAParam, [](DeviceRecord& port) { return SetAdapterNVRAM(&port); },
        [] { return SetAllAdapterNVRAM(); }),
    OnPhysicalPorts(&CommandState::bUpdateRawNVRAM, LoadFile,
                    [] { return DoRawNVRAMUpdateAll(command.FileName); }),
    OnPhysicalPorts(&CommandState::bLoadHBANVRAMForce, LoadFile),
    OnPhysicalPorts(
        &CommandState::bUpdateGlobalNVRAM,
        [](DeviceRecord& port) { return UpdateAdapterGlobalNVRAMFromFile(port, command.FileName); },
        [] { return DoGlobalNVRAMUpdateAll(command.FileName); }),
    OnPhysicalPorts(&CommandState::bLoadHBAParamDefault, RestoreDefaults,
                    RestoreNVRAMDefaultAllHBAs),
    OnPhysicalPorts(&CommandState::bSaveNVRAMToFile, SaveFile,
                    [] { return SaveAllHBAsNVRAMToFile(command.FileName); }),
    OnPhysicalPorts(&CommandState::bProgramNVRAM, programAdapterNOVRAM),
    OnPhysicalPorts(
        &CommandState::bLoadNVRAMTemplate,
        [](DeviceRecord& port) { return LoadHBAParametersFromTemplateFile(&port, GetOEMType()); },
        [] { return LoadHBAParametersFromTemplateFileAllHBAs(GetOEMType()); }),
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
