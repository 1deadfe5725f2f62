#include "cli/operands.h"

#include "cli/words.h"
#include "command/user_parameters.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr int kMaxInstance = 128;
constexpr uint16_t kMaxTargetId = 255;

// Names and port ids are told by their length alone: in plain digits, or with separators.
template <typename Id>
bool HasLengthOf(std::string_view word) {
  constexpr size_t kBytes = std::tuple_size_v<Id>;
  return word.size() == PlainHexLength(kBytes) || word.size() == SeparatedHexLength(kBytes);
}

template <typename Value, typename Field>
int Take(const std::optional<Value>& converted, Field& field, const char* text, int code) {
  if (!converted) return Refuse(code, "%s", text);
  field = *converted;
  return 0;
}

std::optional<uint16_t> ConvertId(std::string_view word) {
  const auto number = ParseUnsigned(word);
  if (!number || *number >= kIdNotGiven) return std::nullopt;
  return static_cast<uint16_t>(*number);
}

int CheckNvramParameter(const std::string& name, std::string& value) {
  const int row = ValidateParamName(name);
  Trace("ParseNVRAMParameter: param=%s value=%s paramIndex=%d", name.c_str(), value.c_str(), row);
  if (row == kNotGiven) return -1;
  if (User_NVRam_Entry.rows()[row].max == 1) SpellSwitchAsDigit(value);
  const int number = CheckNumber(value);
  return number == -1 ? -1 : ValidateParamValue(row, static_cast<uint32_t>(number));
}

}  // namespace

int TakeWwn(std::string_view word, Wwn& value, const char* text, int code) {
  return Take(WWNatoi(word), value, text, code);
}

int TakePortId(std::string_view word, PortId& value, const char* text, int code) {
  return Take(PortIDatoi(word), value, text, code);
}

int TakeId(std::string_view word, uint16_t& value, const char* text, int code) {
  return Take(ConvertId(word), value, text, code);
}

int TakeTargetId(std::string_view word, uint16_t& value) {
  if (const int code = TakeId(word, value, kInvalidNumberText, kBadTargetIdWord)) return code;
  return value > kMaxTargetId ? Refuse(kBadTargetIdWord, kTargetIdRangeText) : 0;
}

void ParseHBAId(std::string_view word) {
  if (SameWord(word, "ALL")) {
    command.bAllHBA = true;
  } else if (HasLengthOf<Wwn>(word)) {
    RetrieveAdapterWWN(word);
  } else if (!word.empty()) {
    RetrieveAdapterNumber(word);
  } else {
    command.bParseErr = true;
  }
}

int ParseOneHBAId(std::string_view word) {
  if (SameWord(word, "ALL")) return Refuse(kRefuseAllAdapters);
  ParseHBAId(word);
  return 0;
}

// A word that is no name refuses the line, whichever command it was given to, and names the bytes
// read before the fault; no adapter is looked up by them.
void RetrieveAdapterWWN(std::string_view word) {
  Wwn name{};
  command.bSearchByDevWWPN = ReadWwn(word, name);
  command.deviceWWPortName = name;
  if (command.bSearchByDevWWPN) return;
  Refuse(kBadWwnWord, "Unable to find the specified HBA (WWPN %s)!", ColonHex(name).c_str());
}

void RetrieveAdapterNumber(std::string_view word) {
  command.deviceNumber = CheckNumber(word);
  if (command.deviceNumber < 0) {
    Refuse(0, "Invalid HBA number!");
  } else if (command.deviceNumber > kMaxInstance) {
    Refuse(0, "HBA instance number must be from 0 to %d!", kMaxInstance);
  } else {
    command.bSearchByDevNumber = true;
  }
}

void ParseTargetId(std::string_view word) {
  if (word.empty()) {
    command.bAllTarget = true;
  } else if (HasLengthOf<Wwn>(word)) {
    RetrieveTargetWWPN(word);
  } else {
    RetrieveTargetPortId(word);
  }
}

void RetrieveTargetWWPN(std::string_view word) {
  command.bSearchByTargetWWPN =
      TakeWwn(word, command.targetWWPortName, kInvalidWwpnText, kBadWwnWord) == 0;
}

void RetrieveTargetWWNN(std::string_view word) {
  command.bSearchByTargetWWNN =
      TakeWwn(word, command.targetWWNodeName, kInvalidWwpnText, kBadWwnWord) == 0;
}

void RetrieveTargetPortId(std::string_view word) {
  command.bSearchByTargetPortID =
      TakePortId(word, command.targetPortID, kInvalidPortIdText, kInvalidPortId) == 0;
}

void ParseLunId(std::string_view word) {
  if (word.empty()) {
    command.bAllLun = true;
  } else {
    TakeId(word, command.lunID, kInvalidLunText, kBadLunWord);
  }
}

int ParseTargetWWN(std::string_view node, std::string_view port) {
  const int code = TakeWwn(node, command.targetWWNodeName, kInvalidWwnnText, kBadWwnWord);
  return code != 0 ? code : TakeWwn(port, command.targetWWPortName, kInvalidWwpnText, kBadWwnWord);
}

int ParseTargetWWNAndLunId(std::string_view node, std::string_view port, std::string_view lun) {
  if (ParseTargetWWN(node, port) != 0) return Refuse(kBadWwnWord, kInvalidWwpnText);
  return TakeId(lun, command.lunID, kInvalidLunText, kBadLunWord);
}

void SpellSwitchAsDigit(std::string& value) {
  if (SameWord(value, "Enable")) value.assign(1, '1');
  if (SameWord(value, "Disable")) value.assign(1, '0');
}

int ParseNVRAMParameter(const std::string& name, std::string& value) {
  const int status = name.empty() || value.empty() ? -1 : CheckNvramParameter(name, value);
  Trace("ParseNVRAMParameter: status=%d", status);
  return status == 0 ? 0 : Refuse(status);
}

int TakeFileName(const std::string& word, std::string& name, size_t limit) {
  if (word.empty()) return Refuse(kRefuseMissingInput);
  if (word.size() > limit) return Refuse(kInvalidData, kWordTooLongText);
  name = word;
  return 0;
}

int TakeSaveFileName(const std::string& word, std::string_view extension) {
  if (word.empty()) return Refuse(kRefuseMissingInput);
  // A dot in the name of a folder starts no extension.
  const size_t last = word.find_last_of("./");
  std::string name = last != std::string::npos && word[last] == '.' ? word.substr(0, last) : word;
  return TakeFileName(name.append(".").append(extension));
}

int TakeImageFileName(const std::string& word) {
  if (const int code = TakeFileName(word)) return code;
  const int status = getFileSize(word).status;
  if (status == 0) return 0;
  if (status == kFileCorrupted) {
    return Refuse(status, "Selected file (%s) appears to be corrupted!", word.c_str());
  }
  return Refuse(status, "Unable to open boot/multi-boot image file (%s)!", word.c_str());
}

}  // namespace kavu
