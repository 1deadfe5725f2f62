// What the host's header declares.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "sandbox/sandbox.h"
#include "support/box.h"

namespace kavu::test {

using Names = std::set<std::string>;

// The functions of kavu.h whose parameters begin like this.
inline Names DeclaredFunctions(std::string_view parameters = "") {
  const std::string header = ReadText(sandbox::SourceFolder() + "/include/kavu/kavu.h");
  Names names;
  for (size_t start = 0; (start = header.find("KAVU_", start)) != std::string::npos; ++start) {
    const size_t end = header.find_first_of("( ,.\n", start);
    if (header[end] != '(') continue;
    const size_t first = header.find_first_not_of(" \n", end + 1);
    if (header.compare(first, parameters.size(), parameters) == 0) {
      names.insert(header.substr(start, end - start));
    }
  }
  return names;
}

// Those of `names` that `others` lacks.
inline Names Without(Names names, const Names& others) {
  for (const std::string& name : others) names.erase(name);
  return names;
}

}  // namespace kavu::test
