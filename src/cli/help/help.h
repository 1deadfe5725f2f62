// Printing help. There is none in XML mode; callers see to that.
#pragma once

#include <string>

#include "cli/help/topics.h"

namespace kavu {

// After -h or a parse error: the help of the parsed command, or else the general help.
void ProcessHelpArg();
// The version banner, the title, the text and the sections that are switched on.
void DisplayHelpTopic(const HelpTopic& topic);
// The general help, from the installation directory.
void DisplayUsage(bool paging);
// The version banner and a text file.
void DisplayHelpFile(const std::string& path, bool paging);

// Waits for Enter between the pages of a listing.
class Pager {
 public:
  explicit Pager(bool paging) : paging_(paging) {}
  void BeforeLine();

 private:
  bool paging_;
  int lines_ = 0;
};

}  // namespace kavu
