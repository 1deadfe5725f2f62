// Targets for the installation's settings files and lists, and the command file of -f.
#include <algorithm>

#include "adapter/adapter_properties.h"
#include "cli/parser.h"
#include "command/state.h"
#include "failover/options_line.h"
#include "flash/control_file.h"
#include "frame/blowfish.h"
#include "frame/files.h"
#include "frame/menu_options.h"
#include "frame/properties.h"
#include "frame/text.h"
#include "inventory/core_state.h"
#include "inventory/supported_adapters.h"
#include "target.h"

namespace kavu::fuzz {
namespace {

constexpr char kListKey[] = "fuzz-list-key";

// A row keeps the line end that closed it, and holds no other.
bool OnOneLine(const SubSystemIdEntry& row) {
  for (const std::string* field : {&row.ssdid, &row.ssvid, &row.chip, &row.description,
                                   &row.supported, &row.sixth, &row.seventh}) {
    const size_t end = field->find('\n');
    if (end != std::string::npos && end + 1 != field->size()) return false;
  }
  return true;
}

// The plain list, and then either the same bytes encrypted as the installation's tool does it, or,
// when the first byte is odd, the bytes themselves as if they were encrypted: noise, which must be
// refused as safely. A key schedule is slow, so each input gets one decryption.
void SupportedAdapters(ByteView text) {
  const auto plain = BuildSubSystemListFromFile(FileWith(text));
  for (const SubSystemIdEntry& row : plain.value_or(SubSystemList())) {
    if (!OnOneLine(row)) Broken("a row of the list spans lines");
  }
  if (plain) FindSubSystemInSubSystemList(*plain, 0x02E2, 0x1077);
  std::optional<SubSystemList> decrypted;
  if (text.U8(0).value_or(0) & 1) {
    decrypted = BuildSubSystemListFromEncryptedFile(FileWith(text), kListKey);
  } else {
    static const BlowfishContext context = BlowfishInit(ByteView::OfText(kListKey));
    Bytes encrypted((text.size() + 7) / 8 * 8);
    ByteWriter(encrypted).Put(0, text);
    BlowfishEncryptBuffer(context, encrypted, encrypted);
    decrypted = BuildSubSystemListFromEncryptedFile(FileWith(encrypted), kListKey);
  }
  for (const SubSystemIdEntry& row : decrypted.value_or(SubSystemList())) {
    if (!OnOneLine(row)) Broken("a row of the encrypted list spans lines");
  }
}
const Registration kSupportedAdapters(
    {"supported_adapters", SupportedAdapters, nullptr,
     "BuildSubSystemListFromFile BuildSubSystemListFromEncryptedFile "
     "FindSubSystemInSubSystemList"});

void FlashControl(ByteView text) {
  FlashCtrVersionList list;
  if (BuildFlashCtrListFromFile(FileWith(text), list) != 0) return;
  for (const FlashCtrVersionEntry& entry : list) {
    if (entry.image_file.find('\n') != std::string::npos) Broken("an image name spans lines");
  }
}
const Registration kFlashControl({"flash_control", FlashControl, nullptr,
                                  "BuildFlashCtrListFromFile"});

void MenuOptions(ByteView text) {
  constexpr int kMostOptionLines = 61;
  const int count = BuildAndParseMenuConfigFile(FileWith(text));
  if (count > kMostOptionLines) Broken("more option lines than the table holds");
  GetCommandLineOptionStatus("DISPLAY_WARNINGS", count);
  PrintCommandLineOptionStatus(count);
}
const Registration kMenuOptions({"menu_options", MenuOptions, nullptr,
                                 "BuildAndParseMenuConfigFile GetCommandLineOptionStatus"});

// The alias file: what is set is read back, and what was there stays.
void Aliases(ByteView text) {
  constexpr char kKey[] = "host.FUZZ0001.hba.alias";
  constexpr char kAlias[] = "fuzzed alias";
  constexpr char kOther[] = "adapter.wwnn.20-00.wwpn.21-00.name";
  const std::string path = ScratchFolder() + "/agent.properties";
  PutFile(path, text);
  std::optional<std::string> other;
  {
    const PropertyFile file = DRELOpenPreferenceFile(path, PreferenceMode::kUpdate);
    if (!file) return;
    PrefGetProperty(file, kKey);
    other = PrefGetProperty(file, kOther);
  }
  if (DRELPrefSetProperty(path, kKey, kAlias) != 0) return;
  const PropertyFile file = DRELOpenPreferenceFile(path, PreferenceMode::kUpdate);
  if (!file) Broken("the alias file was lost by a change");
  if (PrefGetProperty(file, kKey) != kAlias) Broken("the alias set is not read back");
  if (PrefGetProperty(file, kOther) != other) Broken("setting one alias changed another");
}
const Registration kAliases({"aliases", Aliases, nullptr,
                             "DRELOpenPreferenceFile DRELPrefSetProperty"});

// The library's own settings in agent.properties, read line by line: a setting that is changed is
// read back, and another that has a value keeps it. (A change drops the lines without a value, so
// a later line of the same key may then be the one that counts.)
void AgentFile(ByteView text) {
  constexpr char kKey[] = "node.app.fuzz.setting";
  constexpr char kOther[] = "node.app.core.aen.enable";
  static const std::string path = [] {
    CorePreInitialize();
    return CoreGetConfigFileName();
  }();
  PutFile(path, text);
  std::string before;
  if (CoreGetStringValueFromPropertiesFile(kOther, before) != 0) return;
  // A replacement is synced and slow, so only a file that begins with an empty line is changed.
  if (text.U8(0) != '\n') return;
  if (CoreSetStringIntoPropertiesFile(std::string(kKey) + "=fuzzed", "") != 0) return;
  std::string value;
  std::string after;
  CoreGetStringValueFromPropertiesFile(kKey, value);
  CoreGetStringValueFromPropertiesFile(kOther, after);
  if (value != "fuzzed") Broken("the setting written is not read back");
  if (!before.empty() && after != before) Broken("changing one setting changed another");
}
const Registration kAgentFile(
    {"agent_file", AgentFile, nullptr,
     "CoreGetStringValueFromPropertiesFile CoreSetStringIntoPropertiesFile"});

// The words of a -f file. Words that name files to write or read outside it are left out, since
// a fuzzer must not scatter files.
void CommandFile(ByteView text) {
  std::vector<std::string> words = Split(text.Text(), " \t\r\n");
  std::erase_if(words, [](const std::string& word) {
    return word.find('/', 1) != std::string::npos || SameWord(word.substr(1), "o") ||
           SameWord(word.substr(1), "f");
  });
  std::string kept;
  for (const std::string& word : words) kept += word + "\n";
  InitializeParameters();
  command.FileName = FileWith(ByteView::OfText(kept));
  ParseArgumentsFromFile();
}
const Registration kCommandFile({"command_file", CommandFile, nullptr, "ParseArgumentsFromFile"});

// The system's module options file: the driver's line is read, and a new one replaces it exactly
// and leaves every other line as it was.
void OptionsFile(ByteView text) {
  constexpr char kModule[] = "mxa2xxx";
  constexpr std::string_view kLine = "options mxa2xxx ql2xfailover=1\n";
  constexpr char kPath[] = "/etc/conf.modules";  // the first that is looked for
  PutFile(kPath, text);
  std::optional<std::string> line;
  if (cvapi_get_drv_param_optline(kModule, line) == 0 && line) HoldsNumericStore(*line);
  kavu::OptionsFile before;
  // A replacement is synced and slow, so only a file that begins with an empty line is changed.
  if (ReadOptionsFile(OptionsSearch::kCurrent, before) != 0 || text.U8(0) != '\n') return;
  if (cvapi_set_drv_param_optline(kModule, kLine) != 0) {
    if (ReadWholeFile(kPath).bytes.view() != text)
      Broken("a refused options line changed the file");
    return;
  }
  std::optional<std::string> written;
  if (cvapi_get_drv_param_optline(kModule, written) != 0 || !written ||
      WithoutNewline(*written) != WithoutNewline(kLine))
    Broken("the options line written is not read back");
  kavu::OptionsFile after;
  const int read_after = ReadOptionsFile(OptionsSearch::kCurrent, after);
  const std::vector<std::string*> old_lines = ModuleLines(before, kModule);
  if (!old_lines.empty()) *old_lines.front() = kLine;
  if (read_after != 0 || (!old_lines.empty() && after.lines != before.lines))
    Broken("lines other than the driver's were changed");
}
const Registration kOptionsFile(
    {"options_file", OptionsFile, nullptr,
     "cvapi_get_drv_param_optline ReadOptionsFile cvapi_set_drv_param_optline"});

}  // namespace
}  // namespace kavu::fuzz
