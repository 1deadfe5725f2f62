// The items of a LUN QoS command, such as "lunid[4-6]=2", and the requests that they make.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/wwn.h"

namespace kavu {

inline constexpr int kInvalidLunQoSItem = 135;

// What an item says. What its parse did not reach stays 0.
struct LunQoSRange {
  int low = 0;
  int high = 0;
  int qos = 0;
  bool has_lun_digits = false;  // both LUN numbers begin with a digit
};

// What kinds of line have been seen. They add up until a comment or a section replaces them.
inline constexpr uint16_t kQoSComment = 0x01;
inline constexpr uint16_t kQoSNumber = 0x04;
inline constexpr uint16_t kQoSTargetSection = 0x10;
inline constexpr uint16_t kQoSLunSection = 0x20;
uint16_t getQoSDataType();

// Where the level begins; 0 for a comment or a line that begins with the bracket; -1 for an error.
int parseQoSDataType(std::string_view line, LunQoSRange& range);
// A command-line word, with LUNs up to 255 and a level from 1 to 3. 0 or 135.
int ParseQoSCommandLineInput(std::string_view word, LunQoSRange& range);
// A line of a file, whose numbers are not checked. 0 or 135.
int ParseQoSFileInput(std::string_view line, LunQoSRange& range);

struct QoSLunItem {
  Wwn target;
  uint16_t lun;
  uint8_t qos;
};

// In the order of their first mention.
const std::vector<QoSLunItem>& GetQoSLunList();
// A second level for a LUN replaces the first.
void AddQoSLunToList(const Wwn& target, uint16_t lun, uint8_t qos);
void BuildQoSLunList(const Wwn& target, const LunQoSRange& range);
void FreeQoSLunList();
inline void InitQoSLunList() { FreeQoSLunList(); }
// To the trace.
void PrintQoSLunList();

}  // namespace kavu
