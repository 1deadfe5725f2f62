// What the tests of the monitors share. A monitor takes one piped key after each pass.
#pragma once

#include <glob.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/text.h"
#include "info/reports.h"
#include "support/menu.h"

namespace kavu::test {

inline constexpr char kPortName[] = "21:00:00:0e:1e:00:00:aa";
inline constexpr char kDiskName[] = "50:00:00:00:00:00:00:01";

// One port of model M and serial number S, which sees one disk. The arguments are JSON members.
inline void UsePortWithDisk(const std::string& card, const std::string& disk = R"("luns": 1)") {
  UseMachine(R"({"targets": [{"wwpn": "5000000000000001", )" + disk + R"(}],
                 "cards": [{"model": "M", "serial": "S", "ports": [{"wwpn": "2100000e1e0000aa"}], )" +
             card + "}]}");
}

inline std::vector<std::string> FilesLike(const char* pattern) {
  glob_t found = {};
  glob(pattern, 0, nullptr, &found);
  std::vector<std::string> names(found.gl_pathv, found.gl_pathv + found.gl_pathc);
  globfree(&found);
  return names;
}

// The lines of the one file that matches.
inline std::vector<std::string> LogLines(const char* pattern) {
  const std::vector<std::string> names = FilesLike(pattern);
  EXPECT_EQ(names.size(), 1U) << pattern;
  return names.empty() ? names : Lines(ReadText(names.front()));
}

inline size_t CountLines(const Outcome& outcome, std::string_view start) {
  return std::ranges::count_if(Lines(outcome.out),
                               [&](const std::string& line) { return line.starts_with(start); });
}

}  // namespace kavu::test
