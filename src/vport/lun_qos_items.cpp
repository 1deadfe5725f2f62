#include "vport/lun_qos_items.h"

#include "command/hooks.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "inventory/record_list.h"

namespace kavu {
namespace {

constexpr size_t kNowhere = std::string_view::npos;
constexpr size_t kShortestLine = 5;
constexpr size_t kLongestLine = 255;
constexpr size_t kLongestNumber = 15;
constexpr int kHighestLun = 255;
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 3;
constexpr int kParseError = -1;

uint16_t line_kinds = 0;
std::vector<QoSLunItem> gQoSLunList;

const Hook forget_at_reset(HookEvent::kCommandReset, FreeQoSLunList);
const Hook forget_at_release(HookEvent::kDeviceListRelease, FreeQoSLunList);

// `text` is what follows the opening bracket.
bool ReadLuns(std::string_view text, LunQoSRange& range) {
  const size_t hyphen = text.find('-');
  const size_t high_start = hyphen == kNowhere ? 0 : hyphen + 1;
  const size_t end = text.find(']', high_start);
  if (end == kNowhere) return false;
  const std::string low = LTrim(text.substr(0, hyphen == kNowhere ? end : hyphen));
  const std::string high = LTrim(text.substr(high_start, end - high_start));
  range.low = LeadingInteger(Cut(low, kLongestNumber));
  range.high = LeadingInteger(Cut(high, kLongestNumber));
  range.has_lun_digits = IsDigit(low[0]) && IsDigit(high[0]);
  return true;
}

// Without an equals sign the whole line counts as the level.
int ReadLevel(std::string_view line, LunQoSRange& range) {
  const size_t equals = line.find('=');
  const size_t start = line.find_first_not_of(" \t", equals == kNowhere ? 0 : equals + 1);
  if (line.find_first_of("0123456789", start) == kNowhere) return kParseError;
  range.qos = LeadingInteger(line.substr(start));
  return static_cast<int>(start);
}

}  // namespace

uint16_t getQoSDataType() { return line_kinds; }

int parseQoSDataType(std::string_view text, LunQoSRange& range) {
  const std::string line = Cut(LTrim(text), kLongestLine);
  if (line.size() < kShortestLine) return kParseError;
  if (line.starts_with(';')) {
    line_kinds = kQoSComment;
    return 0;
  }
  if (Contains(line, "Target")) {
    line_kinds = kQoSTargetSection;
  } else if (Contains(line, "Lun")) {
    line_kinds = kQoSLunSection;
  }
  const size_t bracket = line.find('[');
  if (bracket == kNowhere) return kParseError;
  if (bracket == 0) return 0;
  line_kinds |= kQoSNumber;
  return ReadLuns(line.substr(bracket + 1), range) ? ReadLevel(line, range) : kParseError;
}

int ParseQoSCommandLineInput(std::string_view word, LunQoSRange& range) {
  LunQoSRange read;
  if (parseQoSDataType(word, read) == kParseError) return kInvalidLunQoSItem;
  if (!read.has_lun_digits || read.low > kHighestLun) {
    Trace("ParseQoSCommandLineInput: Invalid LunId Low=%d!", read.low);
  } else if (read.high > kHighestLun) {
    Trace("ParseQoSCommandLineInput: Invalid LunId Hi=%d!", read.high);
  } else if (read.qos < kLowestLevel || read.qos > kHighestLevel) {
    Trace("ParseQoSCommandLineInput: Invalid Lun QoS=%d!", read.qos);
  } else {
    range = read;
    return 0;
  }
  return kInvalidLunQoSItem;
}

int ParseQoSFileInput(std::string_view line, LunQoSRange& range) {
  range = {};
  if (parseQoSDataType(line, range) == kParseError) return kInvalidLunQoSItem;
  if ((line_kinds & (kQoSComment | kQoSNumber)) != kQoSNumber) range.qos = 0;
  return 0;
}

const std::vector<QoSLunItem>& GetQoSLunList() { return gQoSLunList; }

void AddQoSLunToList(const Wwn& target, uint16_t lun, uint8_t qos) {
  QoSLunItem* known = FindFirst(gQoSLunList, [&](const QoSLunItem& item) {
    return item.target == target && item.lun == lun;
  });
  (known ? *known : gQoSLunList.emplace_back()) = {target, lun, qos};
}

void BuildQoSLunList(const Wwn& target, const LunQoSRange& range) {
  for (int lun = range.low; lun <= range.high; ++lun) {
    AddQoSLunToList(target, static_cast<uint16_t>(lun), static_cast<uint8_t>(range.qos));
  }
}

void FreeQoSLunList() { gQoSLunList.clear(); }

void PrintQoSLunList() {
  for (const auto& [target, lun, qos] : gQoSLunList) {
    Trace("PrintQoSLunList: %s lunid=%d qos=%d", ColonHex(target).c_str(), lun, qos);
  }
}

}  // namespace kavu
