// From the text of auth-els.conf to an entry list. Nothing but empty lines and indentation is lost.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vport/edif/edif_status.h"
#include "vport/edif/entries.h"

namespace kavu {

// What one line of a reading leaves for the next.
struct EDifParseState {
  struct Block {
    EDifKind kind;
    bool known;        // false for a block whose name means nothing here
    std::string path;  // the daemon's name of the block: the names of those it is in, and its own
  };

  EDifKind kind = EDifKind::kPreamble;
  std::vector<Block> open_blocks;
  bool awaits_brace = false;         // after a header
  std::optional<size_t> open_value;  // the entry whose quoted value goes on in the next line

  // Where the daemon's parser would stop: a name that awaits the brace of its block, the line
  // being read (from 1), and the first line that the daemon refuses.
  bool awaits_block = false;
  size_t line = 0;
  std::optional<size_t> broken_line;

  // The daemon holds the last value of a key that is given twice, in one block or in a block given
  // twice: each member in force by the daemon's name for it, and the first line that sets one
  // again.
  std::string awaited_name;  // of the block whose brace is awaited
  std::map<std::string, size_t> members;
  std::optional<size_t> repeated_line;

  // Whether the daemon reads the text so far whole once it ends here.
  bool ends_whole() const;
};

// Appends the entries of one line, which comes without its line end.
void CoreConfigParseString(EDifConfigList& list, EDifParseState& state, std::string_view line);

// kEDifFileDone; kEDifFileError when reading fails; kEDifFileMissing, with the list untouched, for
// a directory or a file that cannot be opened.
int CoreEDifConfigCreateListFromFile(EDifConfigList& list, const std::string& path);

// The same, and the first line that the daemon's parser refuses, if one does: a zero byte, a
// statement it does not know, a name it does not take, a brace without its block, or a file that
// ends inside a block or a quoted string. Such a file is not to be edited, nor one that sets a key
// again, whose entries the daemon does not read are marked superseded.
struct EDifReading {
  int status = kEDifFileDone;
  std::optional<size_t> broken_line;
  std::optional<size_t> repeated_line;
};
EDifReading ReadEDifConfigFile(EDifConfigList& list, const std::string& path);

}  // namespace kavu
