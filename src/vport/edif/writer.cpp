#include "vport/edif/writer.h"

#include "frame/files.h"
#include "frame/log.h"
#include "vport/edif/edif_status.h"
#include "vport/edif/values.h"

namespace kavu {
namespace {

std::string IndentOf(const EDifConfigEntry& entry) {
  const EDifKindRule& rule = RuleOf(entry.group);
  const bool structure = entry.type == EDifType::kStructure;
  return std::string(structure ? rule.header_blanks : rule.member_blanks, ' ');
}

// A value that the file gave is written back in the file's form while it means the same.
std::string WrittenValue(const EDifConfigEntry& entry) {
  const std::string value = entry.text();
  if (!entry.written.empty() && ValueOfText(entry.written) == value) return entry.written;
  return FileValue(value);
}

std::string FileLine(const EDifConfigEntry& entry) {
  if (!entry.is_member()) return IndentOf(entry) + entry.name;
  const bool commented = !entry.active() && RuleOf(entry.group).comments_out;
  const bool tight =
      commented && entry.group == EDifKind::kSecret && entry.type == EDifType::kString;
  return IndentOf(entry) + (commented ? "# " : "") + entry.name + (tight ? "=" : " = ") +
         WrittenValue(entry) + entry.comment;
}

}  // namespace

int CoreEDifConfigWriteToFile(const EDifConfigList& list, const std::string& path) {
  CoreTrace("CoreEDifConfigWriteToFile: Enter...");
  if (TraceIfEmpty(__func__, list)) return kEDifListEmpty;
  std::string text;
  for (const EDifConfigEntry& entry : list) text += FileLine(entry) + '\n';
  if (ReplaceFile(path, text, NewFileMode::kPrivate) != FileError::kNone) return kEDifFileError;
  CoreTrace("CoreEDifConfigWriteToFile: Exit.");
  return kEDifFileDone;
}

std::string TracedLine(const EDifConfigEntry& entry) {
  if (!entry.is_member()) return IndentOf(entry) + entry.shown_name();
  const bool commented = !entry.active() && IsNumberedGroup(entry.group);
  return IndentOf(entry) + (commented ? "# " : "") + entry.name + " = " + entry.shown_text();
}

void CoreEDifConfigDisplay(const EDifConfigList& list) {
  if (TraceIfEmpty(__func__, list)) return;
  for (const EDifConfigEntry& entry : list) CoreTrace("%s", TracedLine(entry).c_str());
}

}  // namespace kavu
