// Updating and saving flash (-b).
#include "adapter/flash_status.h"
#include "cli/family.h"
#include "flash/image/image_results.h"
#include "flash/request.h"
#include "flash/save.h"
#include "flash/update.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "flash/wizard.h"
#include "frame/files.h"
#include "frame/settings.h"
#include "nvram/load.h"

namespace kavu {
namespace {

constexpr std::string_view kSaveForms = "save --save /save";

int RefuseFor(const Outcome& failure) {
  return Refuse(failure.result, "%s", failure.message.c_str());
}

// The place of a switch among the words behind the adapter, or 0.
size_t FindSwitch(const Words& words, std::string_view forms) {
  for (size_t index = 2; index < words.count(); ++index) {
    if (words.Is(index, forms)) return index;
  }
  return 0;
}

// The control file or the global NVRAM file.
int TakeSecondFile(const std::string& word) {
  if (const int code = TakeFileName(word, command.g_FlashVersionCfgFileName)) return code;
  return isFileExists(word) ? 0 : RefuseFor(FileNotOpened(kCannotOpenFile, word));
}

int RefuseImage(int code, const std::string& file, const char* kind) {
  return Refuse(
      code,
      "%s is not an acceptable flash %s file, wrong size and wrong file for this specific "
      "adapter!",
      file.c_str(), kind);
}

int RequestUpdate(std::string_view keyword, const std::string& file) {
  switch (const int status = addUserOptionROMRequest(keyword, file)) {
    case kOk:
      command.FileName = file;
      command.bUpdateOptionROM = true;
      return 0;
    case kCannotOpenFile:
      return RefuseFor(ImageNotOpened(file));
    case kFirmwareBadHeader:
      return RefuseImage(status, file, "FW");
    case kImageNotBootCode:
      return RefuseImage(status, file, "boot code");
    default:
      return RefuseImage(kWrongDataFile, file, "data");
  }
}

int ParseSave(const Words& words) {
  return words.count() == 4 ? TakeFileName(words[3]) : Refuse(kRefuseOption);
}

int ParseWizard(const Words& words) {
  constexpr std::pair<std::string_view, FlashMode> kModes[] = {{"0", FlashMode::kForceWrite},
                                                               {"1", FlashMode::kForceRewrite},
                                                               {"2", FlashMode::kForceDowngrade}};
  if (words.count() != 4 && words.count() != 6) return Refuse(kRefuseOption);
  for (const auto& [digit, mode] : kModes) {
    if (words[3] != digit) continue;
    command.g_iFlashMode = mode;
    command.bUpdateFlashByCfgFile = true;
    command.bSaveFlashToFile = false;
    return addUserOptionROMRequest("all");
  }
  return RefuseWord(words[3]);
}

int ParseRegion(const std::string& region, const std::string& file) {
  if (IsOneOf(region, "all")) return RequestUpdate(region, file);
  const bool boot = IsOneOf(region, "boot");
  if (!boot && !IsOneOf(region, "fw fw8300fc fw8300fcoe fw2700 fw2800")) {
    return Refuse(kRegionUnreadable, "Unknown flash update region!");
  }
  const char* key =
      boot ? "node.hba.utility.bootupdate.enable" : "node.hba.utility.fwupdate.enable";
  return IsSettingOn(key) ? RequestUpdate(region, file) : RefuseWord(region, kUnsupportedOperand);
}

int ParseUpdateWithOption(const Words& words) {
  if (const size_t index = FindSwitch(words, "-gnvl /gnvl")) {
    if (const int code = TakeSecondFile(words[index + 1])) return code;
    command.bUpdateGlobalNVRAM = true;
    return RequestUpdate("all", words[2]);
  }
  if (words.Is(2, "-rg")) return ParseRegion(words[3], words[4]);
  if (!words.Is(2, "--activate -act") || !words.Is(3, "0 1")) return RefuseWord(words[2]);
  addUserOptionROMRequest("act", words[3]);
  return RequestUpdate("all", words[4]);
}

ParseResult ParseFlashWord(const Words& words) {
  if (const size_t index = FindSwitch(words, "-src /src")) {
    if (const int code = TakeSecondFile(words[index + 1])) return code;
  }
  const bool save = words.Is(2, kSaveForms);
  int code = 0;
  if (save) {
    code = ParseOneHBAId(words[1]);
  } else {
    ParseHBAId(words[1]);
  }
  if (command.bParseErr) return code;

  if (save) return ParseSave(words);
  if (words.Is(2, "-op /op")) return ParseWizard(words);
  if (words.count() == 5) return ParseUpdateWithOption(words);
  if (words.count() != 3) return Refuse(kRefuseOption);
  code = TakeImageFileName(words[2]);
  return code != 0 ? code : RequestUpdate("all", words[2]);
}

constexpr CommandWord kWords[] = {
    {.forms = "-b /b",
     .flag = &CommandState::bSaveFlashToFile,
     .min_count = 3,
     .tail = ParseFlashWord},
};

bool GoesOnToGlobalNvram(int update_result) {
  return command.bUpdateGlobalNVRAM && IsWritten(update_result);
}

// "--force" keeps the adapter from resetting after the writes.
int UpdatePort(const DeviceRecord& port) {
  const UpdateDocument document;
  const int result =
      DoFlashUpdateAdapterPortFromFile(&port, command.FileName, GetForceUpdateOption(),
                                       command.g_AdapterFamilyType, command.bAllPorts);
  if (!GoesOnToGlobalNvram(result)) return result;
  return UpdateAdapterGlobalNVRAMFromFile(port, command.g_FlashVersionCfgFileName);
}

int UpdateAllAdapters() {
  const UpdateDocument document;
  UpdateDocument::Begin();
  const int result = DoFlashUpdateAllAdaptersFromFile(
      command.FileName, GetForceUpdateOption(), command.g_AdapterFamilyType, command.bAllPorts);
  if (!GoesOnToGlobalNvram(result)) return result;
  return DoGlobalNVRAMUpdateAll(command.g_FlashVersionCfgFileName);
}

int SavePort(const DeviceRecord& port) {
  return isFCoECNA(port) ? RefuseModelByName(port) : SaveFlashToFile(&port, command.FileName);
}

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bUpdateOptionROM,
     .guards = {NeedsPhysicalPort},
     .port = UpdatePort,
     .all = UpdateAllAdapters,
     .release = freeUserOptionROMReq},
    {.flag = &CommandState::bUpdateFlashByCfgFile,
     .guards = {NeedsPhysicalPort},
     .port = updateFlashWizardSingleHBA,
     .all = updateFlashWizardAllHBAs,
     .release = freeUserOptionROMReq},
    {.flag = &CommandState::bSaveFlashToFile, .guards = {NeedsPhysicalPort}, .port = SavePort},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
