// The host's own auth-els.conf: loading it, putting a changed list in force, and small queries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vport/edif/edif_status.h"
#include "vport/edif/entries.h"

namespace kavu {

// Directly under the root when no directory is known.
std::string EDifConfigFile();

struct EDifConfig {
  int status = kEDifFileDone;  // the reader's
  EDifConfigList list;
  std::string path;
  std::optional<size_t> broken_line;    // the first line that the daemon's parser refuses
  std::optional<size_t> repeated_line;  // the first line that sets a key again
  bool not_regular = false;             // something else than a regular file stands at the name
  std::string untrusted;  // the line that refuses a file that another user could change

  explicit operator bool() const { return status == kEDifFileDone; }
};
// Reads the file afresh and traces it.
EDifConfig LoadEDifConfig();
// The same for a report, which has said so when it fails.
EDifConfig LoadEDifConfigOrSay();

// Why the file is not to be shown, in words for the user: nothing when it may be. What the daemon
// does not read whole means nothing to it.
std::optional<std::string> EDifViewRefusal(const EDifConfig& config);
// The same for a change. Such a file would be written back with what the library made of it, and
// in one that sets a key twice an edit could change a value that the daemon does not read.
std::optional<std::string> EDifEditRefusal(const EDifConfig& config);

// Writes the file and has the daemon reload it. 0, kRebootRequired when only the writing worked,
// or kEDifNotApplied.
int SaveEDifConfig(const EDifConfigList& list);

// The reader's result.
int TestEDiffConfig();
// The value of an algorithm member. 0, kEDifNothingFound, kEDifRefused or kEDifUnreadable.
int GetEDifConfigAlgorithmKeyInfo(std::string_view key, std::string& value);

}  // namespace kavu
