// Timing of whole programs in the sandbox, as ./run starts them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavu::bench {

struct Cost {
  double seconds = 0;
  double peak_bytes = 0;
};

struct Command {
  std::string machine = "lab";
  std::vector<std::string> words;  // the program first
  int expected_status = 0;
  // Of the run that warms the box, when a first run ends otherwise than those after it.
  std::optional<int> warming_status;
  int runs = 21;
  std::string input = "/dev/null";  // the file that becomes standard input
};

// The least time and the most memory of the runs, after one that warms the box and the caches.
// Throws when a run ends with another exit status than the expected one.
Cost Measure(const Command& command);

// A folder for the files of this measurement, which also holds the boxes.
std::string ScratchFolder();

}  // namespace kavu::bench
