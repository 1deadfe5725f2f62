// Fault rules: "ZDGetNVRam port=1 nth=2 status=0x20000067; ZDUpdateOptionRom* region=0x07 corrupt".
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/call.h"

namespace sim {

// What becomes of a call. Without an effect its body does not run.
struct Fault {
  std::optional<zdm::Status> status;
  std::string effect;
};

class FaultRules {
 public:
  // Takes new rules, separated by semicolons. The same text again keeps the counts of calls.
  void Set(const std::string& text);
  // Counts the call against every rule that selects it, and gives the first fault that is due.
  std::optional<Fault> Find(const char* name, const Port* port, Args args);

 private:
  struct Rule {
    std::string pattern;
    std::vector<std::pair<std::string, std::string>> selectors;
    uint64_t first = 1;
    std::optional<uint64_t> times;
    Fault fault;
    uint64_t calls = 0;
  };

  static Rule Parse(const std::string& text);

  std::string text_;
  std::vector<Rule> rules_;
};

}  // namespace sim
