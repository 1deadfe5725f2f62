// auth-els.conf in memory: one entry for each header, brace, member and verbatim line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vport/edif/kinds.h"

namespace kavu {

enum class EDifType { kStructure = 1, kInteger = 2, kString = 4, kVerbatim = 5 };
enum class EDifMode { kActive, kCommented, kReadOnly };

struct EDifConfigEntry {
  std::string name;  // or a brace with its remark, or the whole of a verbatim line
  EDifKind group = EDifKind::kPreamble;
  EDifType type = EDifType::kStructure;
  int ival = 0;
  std::string sval;
  std::string comment;  // the remark after a value, with the blanks before it
  std::string written;  // the value as the file gave it, which is kept while it means the value
  EDifMode mode = EDifMode::kActive;
  bool superseded = false;  // a later member sets the same key, and the daemon reads that one

  bool opens() const { return type == EDifType::kStructure && name.starts_with('{'); }
  bool closes() const { return type == EDifType::kStructure && name.starts_with('}'); }
  bool is_header() const { return type == EDifType::kStructure && !opens() && !closes(); }
  bool is_member() const { return type == EDifType::kInteger || type == EDifType::kString; }
  bool active() const { return mode == EDifMode::kActive; }

  // The value, whichever type it has.
  std::string text() const;
  int number() const;
  // The value and the name as they may be shown or traced: without a secret.
  std::string shown_text() const;
  std::string shown_name() const;

  bool operator==(const EDifConfigEntry&) const = default;
};

// In the file's order. An entry's index is its position.
using EDifConfigList = std::vector<EDifConfigEntry>;

// Whether the list is empty, which is then traced in the name of `function`.
bool TraceIfEmpty(const char* function, const EDifConfigList& list);

// Each gives the new entry: the last, the one after `anchor`, or the first. A verbatim line that
// is appended counts as commented out.
EDifConfigEntry& configAdd(EDifConfigList& list, std::string_view name, EDifKind kind,
                           EDifType type);
EDifConfigEntry& configInsert(EDifConfigList& list, size_t anchor, std::string_view name,
                              EDifKind kind, EDifType type);
EDifConfigEntry& configPush(EDifConfigList& list, std::string_view name, EDifKind kind,
                            EDifType type);
// Takes an entry out and gives it back; the first entry is given but stays.
std::optional<EDifConfigEntry> configDelete(EDifConfigList& list, size_t index);
inline void CoreEDifConfigDestroyList(EDifConfigList& list) { list.clear(); }
inline size_t configGetConfigListSize(const EDifConfigList& list) { return list.size(); }

// The entry at `index` if it has this name and kind, else null.
EDifConfigEntry* configSearch(EDifConfigList& list, std::string_view name, EDifKind kind,
                              size_t index);

// Give an entry a value and the type for it. A text that the file cannot hold is refused: a line
// end would make what follows a setting of its own.
void CoreConfigSetInteger(EDifConfigEntry& entry, int value, EDifMode mode = EDifMode::kActive);
[[nodiscard]] bool CoreConfigSetString(EDifConfigEntry& entry, std::string_view text,
                                       EDifMode mode = EDifMode::kActive);
// The same for the entry that configSearch finds; false without one.
bool CoreEDifConfigSetInteger(EDifConfigList& list, std::string_view name, int value, EDifKind kind,
                              size_t index, EDifMode mode = EDifMode::kActive);
bool CoreEDifConfigSetString(EDifConfigList& list, std::string_view name, std::string_view text,
                             EDifKind kind, size_t index, EDifMode mode = EDifMode::kActive);
// Gives a text to the first entry, if it has this name and kind.
bool configSetComment(EDifConfigList& list, std::string_view name, std::string_view text,
                      EDifKind kind);
// Gives a text to a verbatim line; false for any other entry.
bool configSetComment(EDifConfigEntry& entry, std::string_view text);

// The value of a string entry; nothing for any other.
std::optional<std::string> CoreConfigGetString(const EDifConfigEntry& entry);
inline EDifMode CoreConfigGetDisabledMode(const EDifConfigEntry& entry) { return entry.mode; }
inline void CoreConfigSetDisabledMode(EDifConfigEntry& entry, EDifMode mode) { entry.mode = mode; }

}  // namespace kavu
