// From an entry list to the text of auth-els.conf, and to the trace in the same layout.
#pragma once

#include <string>

#include "vport/edif/entries.h"

namespace kavu {

// Replaces the file, all or nothing. kEDifFileDone, kEDifFileError, or kEDifListEmpty.
int CoreEDifConfigWriteToFile(const EDifConfigList& list, const std::string& path);

// An entry as a line of the trace, which shows no secret.
std::string TracedLine(const EDifConfigEntry& entry);
// Traces every entry.
void CoreEDifConfigDisplay(const EDifConfigList& list);

}  // namespace kavu
