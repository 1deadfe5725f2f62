#include "cli/words.h"

#include <algorithm>

#include "cli/operands.h"
#include "frame/format.h"
#include "frame/text.h"
#include "report/outcome.h"

namespace kavu {

bool IsOneOf(std::string_view word, std::string_view forms) {
  while (!forms.empty()) {
    const size_t length = std::min(forms.find(' '), forms.size());
    if (SameWord(word, forms.substr(0, length))) return true;
    forms.remove_prefix(std::min(length + 1, forms.size()));
  }
  return false;
}

const std::string& Words::operator[](size_t index) const {
  static const std::string kMissing;
  return index < words_.size() ? words_[index] : kMissing;
}

int Refuse(int code) {
  command.bParseErr = true;
  return code;
}

int Refuse(int code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  SetStatusMessage("%s", FormatV(format, arguments).c_str());
  va_end(arguments);
  return Refuse(code);
}

int RefuseWord(const std::string& word, int code) {
  return Refuse(code, "Unsupported command line option '%s'!", word.c_str());
}

int Refuse(const Refusal& refusal) {
  if (refusal.text) return Refuse(refusal.code, "%s", refusal.text);
  return RefuseWord(Words(command.argumentList)[refusal.word], refusal.code);
}

void ReportParseError() {
  if (!command.bParseErr) return;
  // A line refused without a text prints no empty line, though its document still says it failed.
  if (command.g_statusMsg.empty() && !output.bXmlOutPut) return;
  ReportFailure(kBadCommandLine, "%s", command.g_statusMsg.c_str());
}

bool SelectOperation(std::span<const SubWord> rows, const Words& words, size_t index, int& code) {
  for (const SubWord& row : rows) {
    if (!words.Is(index, row.forms) || (row.count != 0 && row.count != words.count())) continue;
    command.g_CmdOperation = row.operation;
    if (row.takes_file) code = TakeFileName(words[index + 1]);
    return true;
  }
  return false;
}

}  // namespace kavu
