// From the text of auth-els.conf to an entry list. Nothing but empty lines and indentation is lost.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vport/edif/entries.h"

namespace kavu {

// What one line of a reading leaves for the next.
struct EDifParseState {
  struct Block {
    EDifKind kind;
    bool known;  // false for a block whose name means nothing here
  };

  EDifKind kind = EDifKind::kPreamble;
  std::vector<Block> open_blocks;
  bool awaits_brace = false;         // after a header
  std::optional<size_t> open_value;  // the entry whose quoted value goes on in the next line
};

// Appends the entries of one line, which comes without its line end.
void CoreConfigParseString(EDifConfigList& list, EDifParseState& state, std::string_view line);

// kEDifFileDone; kEDifFileError when reading fails; kEDifFileMissing, with the list untouched, for
// a directory or a file that cannot be opened.
int CoreEDifConfigCreateListFromFile(EDifConfigList& list, const std::string& path);

}  // namespace kavu
