// The switches that may stand anywhere on a command line, and the command file.
#include <vector>

#include "cli/command_word.h"
#include "cli/operands.h"
#include "cli/parser.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/discovery.h"
#include "nvram/boot/boot_mode.h"

namespace kavu {
namespace {

constexpr size_t kMaxWords = 255;
constexpr size_t kMaxFileWords = 254;
constexpr size_t kMaxFileWordLength = 255;
constexpr size_t kMaxFileSize = 4094;
constexpr std::string_view kFileSeparators = " \r\n\xff";

constexpr char kSystemLogFile[] = "/var/adm/messages";
constexpr char kTooManyWordsText[] = "Maximum number of command line options exceeded!";
constexpr Refusal kRefuseXmlHelp{"Online help is not available with XML output!",
                                 kFeatureUnavailable};

template <Flag flag>
void Set() {
  command.*flag = true;
}

template <AdapterFamily family>
void SetFamily() {
  command.g_AdapterFamilyType = family;
}

// The switches that take no value and cannot fail.
struct Switch {
  std::string_view forms;
  void (*apply)();
};

constexpr Switch kSwitches[] = {
    {"-s /s", [] { output.bSilent = true; }},
    {"-fc /fc", [] {}},
    {"-ksr /ksr", Set<&CommandState::bEnableKesra>},
    {"-r7n /r7n", Set<&CommandState::bEnableR7N>},
    {"-l8 /l8", Set<&CommandState::bEnableL8>},
    {"-pvn /pvn", Set<&CommandState::bEnablePavon>},
    {"-fnn /fnn", Set<&CommandState::bEnableFenno>},
    {"-zolt /zolt", Set<&CommandState::bEnableZolt>},
    {"-vtk /vtk", [] { uOEMType = OemProgram::kVtk; }},
    {"-orvy /orvy", [] { uOEMType = OemProgram::kOrvy; }},
    {"--ports /ports", Set<&CommandState::bAllPorts>},
    {"--24xx /24xx", SetFamily<AdapterFamily::k24xx>},
    {"--25xx /25xx", SetFamily<AdapterFamily::k25xx>},
    {"--81xx /81xx", SetFamily<AdapterFamily::k81xx>},
    {"--82xx /82xx", SetFamily<AdapterFamily::k82xx>},
    {"--83xx /83xx --26xx /26xx", SetFamily<AdapterFamily::k83xx>},
    {"--268x /268x", SetFamily<AdapterFamily::k268x>},
    {"--27xx /27xx", SetFamily<AdapterFamily::k27xx>},
    {"--28xx /28xx", SetFamily<AdapterFamily::k28xx>},
    {"--force /force", Set<&CommandState::g_ForceUpdate>},
    {"--fast /fast", [] { CoreSetTargestLUNDiscoveryOption(0); }},
    {"--uefi /uefi", [] { SetBfsConfigMode(kBootModeUefi); }},
    {"--nvme /nvme", [] { SetBfsConfigMode(kBootModeNvme); }},
    {"--bios /bios", [] { SetBfsConfigMode(kBootModeBios); }},
};

class FirstPass {
 public:
  FirstPass(std::span<char*> words, bool from_file, OutputFileUse use)
      : words_(words), from_file_(from_file), use_(use) {}

  int Run() {
    for (; at_ < words_.size(); ++at_) {
      if (Word(0).empty() || TakeSwitch()) continue;
      if (command.argumentList.size() == kMaxWords) {
        return Refuse(kUnsupportedOption, kTooManyWordsText);
      }
      command.argumentList.push_back(Word(0));
    }
    return code_;
  }

 private:
  bool Has(size_t ahead) const { return at_ + ahead < words_.size() && words_[at_ + ahead]; }
  std::string Word(size_t ahead) const { return Has(ahead) ? words_[at_ + ahead] : ""; }
  bool Is(size_t ahead, std::string_view forms) const { return IsOneOf(Word(ahead), forms); }

  // Emptied, so that neither this pass nor the start-up looks at the word again.
  void Consume(size_t ahead) {
    if (!Word(ahead).empty()) words_[at_ + ahead][0] = '\0';
  }

  bool TakeSwitch() {
    if (Is(0, "-h -? /h /?")) {
      TakeHelp();
    } else if (Is(0, "-f /f")) {
      TakeCommandFile();
    } else if (Is(0, "-o /o")) {
      TakeOutputFile();
    } else if (Is(0, "-x /x -x2 /x2")) {
      TakeXml();
    } else if (Is(0, "-pr /pr")) {
      TakeProtocol();
    } else {
      return TakePlainSwitch();
    }
    return true;
  }

  bool TakePlainSwitch() {
    for (const Switch& row : kSwitches) {
      if (!Is(0, row.forms)) continue;
      Consume(0);
      row.apply();
      return true;
    }
    return false;
  }

  void TakeHelp() {
    Consume(0);
    command.bHelp = true;
    if (output.bXmlOutPut) {
      output.bXmlOutPut = command.bXmlOutPut2 = false;
      code_ = Refuse(kRefuseXmlHelp);
    } else if (output.bSysLog) {
      code_ = Refuse(kFeatureUnavailable);
    }
  }

  // The file's name is examined again as a word; what is collected here is dropped anyway.
  void TakeCommandFile() {
    command.bCmdFile = true;
    if (from_file_) {
      code_ = Refuse(kBadCommandLine, kUnsupportedText);
    } else if (Is(1, "-h /h")) {
      command.bHelp = command.bParseErr = true;
    } else if (const int code = TakeFileName(Word(1))) {
      code_ = code;
    }
  }

  void TakeOutputFile() {
    if (!Has(1)) {
      code_ = Refuse(kRefuseMissingInput);
    } else if (Is(1, "-h /h")) {
      code_ =
          Refuse(kFeatureUnavailable, "Error: This option must be combined with other command!");
    } else {
      code_ = OpenOutputFile(Word(1));
      Consume(0);
      Consume(1);
    }
  }

  int OpenOutputFile(const std::string& name) const {
    const bool system_log = SameWord(name, "system");
    if (system_log && output.bXmlOutPut) {
      return Refuse(kFeatureUnavailable,
                    "Error: Cannot generate xml output format to the system log file");
    }
    if (use_ == OutputFileUse::kLeave) return 0;
    SetLogFileName(system_log ? kSystemLogFile : name);
    if (const int code = DRELInitializeLogFile("a+")) {
      return Refuse(code, "Unable to open file '%s' for writing!", GetLogFileName().c_str());
    }
    if (system_log) output.bSysLog = true;
    return 0;
  }

  void TakeXml() {
    const bool format2 = Is(0, "-x2 /x2");
    Consume(0);
    if (command.bHelp) {
      code_ = Refuse(kRefuseXmlHelp);
      return;
    }
    if (!format2) Trace("FirstPassParseArg: Output in XML format");
    output.bXmlOutPut = true;
    if (format2) command.bXmlOutPut2 = true;
  }

  // The host's choice of module. Before any other word, "-pr" alone is dropped.
  void TakeProtocol() {
    if (!Is(1, "fc")) return;
    Consume(0);
    Consume(1);
  }

  std::span<char*> words_;
  bool from_file_;
  OutputFileUse use_;
  size_t at_ = 0;
  int code_ = 0;
};

// Faults of the command file are printed at once, and as text even in XML mode.
int RefuseFile(int code, const char* text) {
  vumoPrint("%s", text);
  return Refuse(code);
}

}  // namespace

int FirstPassParseArg(std::span<char*> words, bool from_file, OutputFileUse use) {
  Trace("FirstPassParseArg: Enter...");
  CleanUpArgumentList();
  command.bOptionEnable = true;
  const int code = FirstPass(words, from_file, use).Run();
  ReportParseError();
  Trace("FirstPassParseArg: Exit %d", code);
  return code;
}

int ParseArgumentsFromFile(OutputFileUse use) {
  const File file = OpenFile(command.FileName, "r");
  std::string text(kMaxFileSize + 1, '\0');
  if (file) text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  if (!file || std::ferror(file.get())) {
    vumoPrint("Unable to open file '%s' for reading!", command.FileName.c_str());
    return Refuse(kCannotOpenFile);
  }

  std::vector<std::string> words = Split(text, kFileSeparators);
  std::vector<char*> pointers;
  for (std::string& word : words) {
    if (word.size() > kMaxFileWordLength) return RefuseFile(kInvalidData, kWordTooLongText);
    if (pointers.size() == kMaxFileWords) return RefuseFile(kUnsupportedOption, kTooManyWordsText);
    pointers.push_back(word.data());
  }
  if (text.size() > kMaxFileSize) return RefuseFile(kInvalidData, "Maximum file size exceeded!");
  return FirstPassParseArg(pointers, true, use);
}

}  // namespace kavu
