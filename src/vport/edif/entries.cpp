#include "vport/edif/entries.h"

#include <algorithm>

#include "frame/log.h"
#include "frame/numbers.h"
#include "vport/edif/syntax.h"
#include "vport/edif/values.h"

namespace kavu {
namespace {

EDifConfigEntry& Place(const char* function, EDifConfigList& list, size_t index,
                       std::string_view name, EDifKind kind, EDifType type) {
  const auto entry = list.insert(list.begin() + std::min(index, list.size()),
                                 {.name = std::string(name), .group = kind, .type = type});
  CoreTrace("%s: name=%s group=%d type=%d idx=%zu", function, entry->shown_name().c_str(),
            static_cast<int>(kind), static_cast<int>(type), index);
  return *entry;
}

void TraceValue(const char* function, const EDifConfigEntry& entry) {
  CoreTrace("%s: name=%s value=%s mode=%d", function, entry.shown_name().c_str(),
            entry.shown_text().c_str(), static_cast<int>(entry.mode));
}

}  // namespace

std::string EDifConfigEntry::text() const {
  return type == EDifType::kInteger ? std::to_string(ival) : sval;
}

int EDifConfigEntry::number() const {
  return type == EDifType::kInteger ? ival : LeadingInteger(sval);
}

std::string EDifConfigEntry::shown_text() const {
  return CoreIsSharedSecretGroupMemberStr(name) ? kSecretMask : text();
}

std::string EDifConfigEntry::shown_name() const {
  const size_t equals = name.find('=');
  if (equals == name.npos || !Contains(strtolower(name), kSecretKey)) return name;
  return name.substr(0, equals + 1) + kSecretMask;
}

bool TraceIfEmpty(const char* function, const EDifConfigList& list) {
  if (list.empty()) CoreTrace("%s: List is empty!", function);
  return list.empty();
}

EDifConfigEntry& configAdd(EDifConfigList& list, std::string_view name, EDifKind kind,
                           EDifType type) {
  EDifConfigEntry& entry = Place(__func__, list, list.size(), name, kind, type);
  if (type == EDifType::kVerbatim) entry.mode = EDifMode::kCommented;
  return entry;
}

EDifConfigEntry& configInsert(EDifConfigList& list, size_t anchor, std::string_view name,
                              EDifKind kind, EDifType type) {
  return Place(__func__, list, anchor + 1, name, kind, type);
}

EDifConfigEntry& configPush(EDifConfigList& list, std::string_view name, EDifKind kind,
                            EDifType type) {
  return Place(__func__, list, 0, name, kind, type);
}

std::optional<EDifConfigEntry> configDelete(EDifConfigList& list, size_t index) {
  if (TraceIfEmpty(__func__, list) || index >= list.size()) return std::nullopt;
  EDifConfigEntry entry = list[index];
  CoreTrace("configDelete: name=%s idx=%zu", entry.shown_name().c_str(), index);
  if (index > 0) list.erase(list.begin() + index);
  return entry;
}

EDifConfigEntry* configSearch(EDifConfigList& list, std::string_view name, EDifKind kind,
                              size_t index) {
  if (TraceIfEmpty(__func__, list) || index >= list.size()) return nullptr;
  EDifConfigEntry& entry = list[index];
  return entry.group == kind && SameWord(entry.name, name) ? &entry : nullptr;
}

void CoreConfigSetInteger(EDifConfigEntry& entry, int value, EDifMode mode) {
  entry.type = EDifType::kInteger;
  entry.ival = value;
  entry.mode = mode;
  TraceValue(__func__, entry);
}

bool CoreConfigSetString(EDifConfigEntry& entry, std::string_view text, EDifMode mode) {
  if (!CanHoldValue(text)) return false;
  if (entry.type == EDifType::kInteger) entry.type = EDifType::kString;
  entry.sval = text;
  entry.mode = mode;
  TraceValue(__func__, entry);
  return true;
}

bool CoreEDifConfigSetInteger(EDifConfigList& list, std::string_view name, int value, EDifKind kind,
                              size_t index, EDifMode mode) {
  EDifConfigEntry* const entry = configSearch(list, name, kind, index);
  if (entry) CoreConfigSetInteger(*entry, value, mode);
  return entry != nullptr;
}

bool CoreEDifConfigSetString(EDifConfigList& list, std::string_view name, std::string_view text,
                             EDifKind kind, size_t index, EDifMode mode) {
  EDifConfigEntry* const entry = configSearch(list, name, kind, index);
  return entry && CoreConfigSetString(*entry, text, mode);
}

bool configSetComment(EDifConfigList& list, std::string_view name, std::string_view text,
                      EDifKind kind) {
  return CoreEDifConfigSetString(list, name, text, kind, 0);
}

bool configSetComment(EDifConfigEntry& entry, std::string_view text) {
  if (entry.type != EDifType::kVerbatim) return false;
  entry.sval = text;
  return true;
}

std::optional<std::string> CoreConfigGetString(const EDifConfigEntry& entry) {
  if (entry.type != EDifType::kString) return std::nullopt;
  return entry.sval;
}

}  // namespace kavu
