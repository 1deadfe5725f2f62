// The firmware of a board's EDC chip, and that of a transceiver.
#include "adapter/flash_status.h"
#include "adapter/transceiver.h"
#include "cli/family.h"
#include "command/state.h"
#include "diag/transceiver/edc.h"
#include "diag/transceiver/edc_file.h"
#include "diag/transceiver/module_firmware.h"
#include "diag/transceiver/requests.h"
#include "diag/transceiver/transceiver_status.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "nvram/edc_settings.h"

namespace kavu {
namespace {

constexpr int kBadOptionValue = -1;
constexpr size_t kLongestHexOperand = 8;
constexpr size_t kLongestEdcFileName = 255;
constexpr size_t kLongestSfpFileName = kMaxFileNameLength;

constexpr SubWord kEdcTopics[] = {
    {"version", Operation::kEdcVersion},
    {"status", Operation::kEdcStatus},
    {"config", Operation::kEdcConfig},
};

uint32_t HexOperand(const std::string& word) {
  return hexToDec(TrimBuf(strtolower(Cut(word, kLongestHexOperand)), 'x'));
}

// Keeps the name and the size of a file that can be read.
template <typename Options>
int TakeFirmwareFile(const std::string& name, size_t longest, Options& options) {
  if (name.size() > longest) return Refuse(kRefuseOperand);
  const auto [status, size] = getFileSize(name);
  if (status == kFileCorrupted) {
    return Refuse(status, "Selected file (%s) appears to be corrupted!", name.c_str());
  }
  if (status != kOk) return Refuse(status, "Unable to open file '%s' for reading!", name.c_str());
  options.file_name = name;
  options.file_size = size;
  return kOk;
}

int TakeDeviceAddress(const std::string& word, EdcOptions& options) {
  const uint32_t address = HexOperand(word);
  if (address != zdm::kSfpPageA0 && address != zdm::kSfpPageA2) {
    return Refuse(kBadOptionValue, "Device Address must be 0xA0 or 0xA2!");
  }
  options.device_address = address;
  return kOk;
}

int TakeEdcFile(const std::string& name, EdcOptions& options) {
  if (const int code = TakeFirmwareFile(name, kLongestEdcFileName, options)) return code;
  if (checkVitessEdcHexFile(name) == kWrongEdcFile) {
    return Refuse(kWrongEdcFile, "Incorrect file, please use non-BAV edc firmware file!");
  }
  options.operation = Operation::kEdcLoad;
  return kOk;
}

int parseUserEdcInputs(const std::string& option, const std::string& value) {
  if (option.empty() || value.empty()) return Refuse(kRefuseMissingInput);
  EdcOptions& options = GetUserEdcInputs() ? *GetUserEdcInputs() : GetUserEdcInputs().emplace();
  if (IsOneOf(option, "--devaddr")) return TakeDeviceAddress(value, options);
  if (IsOneOf(option, "--load")) return TakeEdcFile(value, options);
  if (IsOneOf(option, "--save") && value.size() <= kLongestEdcFileName) {
    options.operation = Operation::kEdcSave;
    options.file_name = value;
    options.file_size = 0;
    return kOk;
  }
  for (const SubWord& topic : kEdcTopics) {
    if (!IsOneOf(option, "--info") || !IsOneOf(value, topic.forms)) continue;
    options.operation = topic.operation;
    return kOk;
  }
  return Refuse(kRefuseOperand);
}

int TakeVendor(const std::string& word, SfpUpdateOptions& options) {
  const uint32_t id = HexOperand(word);
  for (const SfpVendor vendor : {SfpVendor::kAvago, SfpVendor::kWtd, SfpVendor::kAvagoSecond}) {
    if (id != static_cast<uint32_t>(vendor)) continue;
    options.vendor = vendor;
    return kOk;
  }
  return Refuse(kBadOptionValue, "Unknown SFP vendor (id = %u)!", id);
}

int TakeSfpFile(const std::string& name, SfpUpdateOptions& options) {
  if (const int code = TakeFirmwareFile(name, kLongestSfpFileName, options)) return code;
  if (options.file_size == 0) return Refuse(kBadOptionValue);
  switch (CoreValidateSFPFirmwareFile(name, static_cast<uint32_t>(options.vendor), std::nullopt)) {
    case kOk:
      options.operation = Operation::kSfpFirmwareLoad;
      return kOk;
    case kCoreChecksumError:
      return Refuse(kSfpFileBadChecksum, "The SFP firmware file has bad checksum!");
    case kCoreReadFailed:
      return Refuse(kCannotOpenFile, "Failed to read the SFP firmware file!");
    default:
      return Refuse(kSfpFileUnsupported, kSfpFileIncompatibleText);
  }
}

int TakeType(const std::string& word, SfpUpdateOptions& options) {
  const std::optional<uint64_t> type = ParseUnsigned(word);
  if (!type || *type > UINT8_MAX) return Refuse(kRefuseOperand);
  options.type = *type;
  return kOk;
}

int parseSfpUpdateFirmwareCmd(const std::string& option, const std::string& value) {
  if (option.empty() || value.empty()) return Refuse(kRefuseMissingInput);
  SfpUpdateOptions& options =
      GetSfpUpdateOptions() ? *GetSfpUpdateOptions() : GetSfpUpdateOptions().emplace();
  if (IsOneOf(option, "--vendor")) return TakeVendor(value, options);
  if (IsOneOf(option, "--load /load")) return TakeSfpFile(value, options);
  if (IsOneOf(option, "--type /type")) return TakeType(value, options);
  if (!IsOneOf(option, "--info /info") || !IsOneOf(value, "version")) return Refuse(kRefuseOperand);
  options.operation = Operation::kSfpFirmwareVersion;
  return kOk;
}

// Reads the pairs into a request, whose operation becomes the command's.
template <auto parse, auto request>
ParseResult ReadRequest(const Words& words) {
  const int code = ForEachPair(words, 2, parse);
  if (request()) command.g_CmdOperation = request()->operation;
  return code;
}

template <auto request>
int NeedsRequest() {
  return request() ? kOk : RefuseOperation();
}

constexpr CommandWord kWords[] = {
    {.forms = "-sfp /sfp",
     .flag = &CommandState::bFirmwareOptionSFP,
     .key = "node.hba.utility.edc.enable",
     .min_count = 3,
     .adapter = AdapterForm::kAny,
     .tail = ReadRequest<parseUserEdcInputs, GetUserEdcInputs>},
    {.forms = "-sfpupdate /sfpupdate",
     .flag = &CommandState::bSfpUpdate,
     .key = "node.sfp.firmware.update.enable",
     .min_count = 4,
     .adapter = AdapterForm::kOne,
     .tail = ReadRequest<parseSfpUpdateFirmwareCmd, GetSfpUpdateOptions>},
};

int UpdateEdc(const DeviceRecord& port) {
  const EdcOptions& options = *GetUserEdcInputs();
  return UpdateAdapterEDCChipset(port, options.device_address, options.file_name,
                                 options.file_size);
}

int ShowEdcStatus(const DeviceRecord& port) {
  return DisplayAdapterEDCChipsetStatus(port, GetUserEdcInputs()->device_address);
}

int ShowEdcVersion(const DeviceRecord& port) {
  return DisplayAdapterEDCChipsetVersion(port, GetUserEdcInputs()->device_address);
}

void ReleaseEdcRequest() {
  if (GetUserEdcInputs()) Trace("Freeing User EDC input resources...");
  FreeUserEdcInputs();
}

int UpdateModule(DeviceRecord& port) {
  const SfpUpdateOptions& options = *GetSfpUpdateOptions();
  return SfpModuleFirmwareUpdate(port, options.file_name, options.vendor);
}

int LeaveUnhandled(const DeviceRecord&) { return EndUnhandled(); }

constexpr Action kEdcActions[] = {
    {.operation = Operation::kEdcLoad, .port = UpdateEdc, .all = UpdateEDCChipsetAllHBAs},
    // The firmware cannot be read back, so a save shows the status.
    {.operation = Operation::kEdcSave,
     .port = ShowEdcStatus,
     .all = DisplayEDCChipsetStatusAllHBAs},
    {.operation = Operation::kEdcStatus,
     .port = ShowEdcStatus,
     .all = DisplayEDCChipsetStatusAllHBAs},
    {.operation = Operation::kEdcVersion,
     .port = ShowEdcVersion,
     .all = DisplayEDCChipsetVersiontAllHBAs},
    {.operation = Operation::kEdcConfig,
     .port = [](DeviceRecord& port) { return DisplayAdapterEDCSettings(port); },
     .all = DisplayAllAdapterEDCSettings},
};

constexpr Action kModuleActions[] = {
    {.operation = Operation::kSfpFirmwareLoad, .port = UpdateModule},
    {.operation = Operation::kSfpFirmwareSave, .port = LeaveUnhandled},
    {.operation = Operation::kSfpFirmwareVersion, .port = LeaveUnhandled},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bFirmwareOptionSFP,
     .needs = NeedsRequest<GetUserEdcInputs>,
     .actions = kEdcActions,
     .otherwise = RefuseForSelectedAdapter,
     .otherwise_needs_port = false,
     .release = ReleaseEdcRequest},
    {.flag = &CommandState::bSfpUpdate,
     .needs = NeedsRequest<GetSfpUpdateOptions>,
     .guards = {NeedsPhysicalPort},
     .actions = kModuleActions},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
