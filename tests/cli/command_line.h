// Command lines for calls in the test's own process.
#pragma once

#include <kavu/kavu.h>

#include <string>
#include <string_view>
#include <vector>

#include "command/state.h"
#include "frame/paths.h"
#include "frame/text.h"
#include "support/run.h"

namespace kavu::test {

// Calls `entry(argc, argv)` with the blank-separated words of `line`.
template <typename Entry>
Outcome CallWithLine(Entry entry, std::string_view line) {
  std::vector<std::string> words = Split(line, " ");
  words.insert(words.begin(), "trevix");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return Capture(
      [&] { return static_cast<int>(entry(static_cast<int>(words.size()), argv.data())); });
}

// Parses into a fresh `command` and runs nothing.
inline Outcome ParseLine(std::string_view line) {
  SetDRELPath();
  InitializeParameters();
  return CallWithLine(KAVU_FC_CommandLineParser, line);
}

inline Outcome ProcessLine(std::string_view line) {
  return CallWithLine(KAVU_FC_CommandLineProcessor, line);
}

}  // namespace kavu::test
