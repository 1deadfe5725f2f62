#include "cli/qos_options.h"

#include <charconv>

#include "cli/operands.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "vport/qos/requests.h"
#include "vport/vport_status.h"
#include "vport/vsan/user_fabrics.h"

namespace kavu {
namespace {

constexpr size_t kShortestVportGroup = 4;
constexpr Refusal kRefuseInput{"Invalid/unsupported input!", kBadCommandLine};

constexpr std::pair<std::string_view, uint16_t> kLevels[] = {
    {"low", kPriorityLow}, {"medium", kPriorityMedium}, {"high", kPriorityHigh}};

// One line may set only one kind of value.
int TakeValue(QosOption option, float value, QoSvPortRequest& request) {
  QosOption& of_line = command.g_QoSUserOptionsType;
  if (of_line != QosOption::kNotGiven && of_line != option) {
    return Refuse(kUnsupportedOption, "Detected more than one QoS type in the command line!");
  }
  of_line = option;
  request.value = value;
  request.type = option == QosOption::kPriority ? kQoSByPriority : kQoSByBandwidth;
  if (option == QosOption::kPercent) request.bandwidth_type = kBandwidthAsPercentage;
  if (option == QosOption::kSpeed) request.bandwidth_type = kBandwidthAsSpeed;
  return 0;
}

int TakePriority(const std::string& word, QoSvPortRequest& request) {
  for (const auto& [name, level] : kLevels) {
    if (IsOneOf(word, name)) return TakeValue(QosOption::kPriority, level, request);
  }
  return RefuseWord(word, kUnsupportedOperand);
}

int TakePercentage(const std::string& word, QoSvPortRequest& request) {
  const auto percent = ParseUnsigned(word);
  if (!percent || *percent > kMaxBandwidthPercentage) {
    return Refuse(kUnsupportedOperand, "Invalid bandwidth percentage value '%s'!", word.c_str());
  }
  return TakeValue(QosOption::kPercent, static_cast<float>(*percent), request);
}

// Unlike strtof, from_chars takes a point whatever the locale.
int TakeSpeed(const std::string& word, QoSvPortRequest& request) {
  float speed = 0;
  const char* const end = word.data() + word.size();
  if (const auto read = std::from_chars(word.data(), end, speed);
      read.ec != std::errc() || read.ptr != end) {
    return Refuse(kUnsupportedOperand, "Invalid bandwidth speed value '%s'!", word.c_str());
  }
  Trace("ParsevPortQoSParameters: bandwidthSpeed=%f", speed);
  return TakeValue(QosOption::kSpeed, speed, request);
}

int TakeSwitch(const std::string& word, int& state) {
  if (!IsOneOf(word, "0 1")) return RefuseWord(word, kUnsupportedOperand);
  state = word == "1";
  return 0;
}

// Reads the setting at `index`, and moves that past it.
int TakeSetting(const Words& words, size_t& index, QoSvPortRequest& request) {
  const std::string& option = words[index++];
  const std::string& value = words[index++];
  if (IsOneOf(option, "--pri")) return TakePriority(value, request);
  if (IsOneOf(option, "--bwper")) return TakePercentage(value, request);
  if (IsOneOf(option, "--lock")) return TakeSwitch(value, request.lock);
  if (IsOneOf(option, "--enable")) return TakeSwitch(value, request.enable);
  if (!IsOneOf(option, "--bwspd")) return RefuseWord(option, kUnsupportedOperand);
  request.unit = words.Is(index, "Mbps") ? SpeedUnit::kMbps : SpeedUnit::kGbps;
  if (words.Is(index, "Gbps Mbps")) ++index;
  return TakeSpeed(value, request);
}

}  // namespace

int ParsevPortQoSParameters(const Words& words, size_t start) {
  Trace("ParsevPortQoSParameters: enter... startIndex = %d", static_cast<int>(start));
  size_t end = start + 1;
  while (end < words.count() && !words.Is(end, "--vp")) ++end;
  if (end - start < kShortestVportGroup) return Refuse(kRefuseMissingInput);
  if (!words.Is(start, "--vp")) return Refuse(kRefuseInput);

  QoSvPortRequest request;
  int code = TakeWwn(words[start + 1], request.wwpn, kInvalidVportText, kInvalidVportName);
  for (size_t index = start + 2; code == 0 && index < end;)
    code = TakeSetting(words, index, request);
  if (code == 0) GetUserQoSvPortList().push_back(request);
  return code;
}

int ParseVSANQoSParameters(const Words& words, size_t start) {
  const std::string& fabric = words[start + 1];
  const std::string& priority = words[start + 3];
  if (fabric.empty() || priority.empty()) return Refuse(kRefuseInput);
  if (!words.Is(start, "--vf")) return RefuseWord(words[start], kUnsupportedOperand);
  if (!words.Is(start + 2, "--pri")) return RefuseWord(words[start + 2], kUnsupportedOperand);

  const FabricQoSRequest request{CheckNumber(fabric), CheckNumber(priority)};
  if (!IsFabricId(request.vsan_id)) return Refuse(kVportRequestFailed, kInvalidFabricText);
  if (!IsFabricPriority(request.qos)) {
    return Refuse(kVportRequestFailed, "Invalid QoS priority value!");
  }
  GetParsingVSANList().push_back(request);
  return 0;
}

}  // namespace kavu
