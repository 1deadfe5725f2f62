#include "adapter/abilities.h"

#include <string>
#include <utility>

#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/os.h"
#include "frame/text.h"
#include "inventory/records.h"

namespace kavu {
namespace {

// Major and minor.
using ApiVersion = std::pair<int, int>;
constexpr ApiVersion kFirstOnlineApi = {6, 4};
constexpr ApiVersion kFirstOnlineVmkernelApi = {1, 3};

// "V6.04 build3" is 6 and 4.
ApiVersion ParseApiVersion(const std::string& word) {
  constexpr size_t kPartLength = 4;
  const std::vector<std::string> parts = SplitFields(word, '.');
  std::string major = Cut(parts[0], kPartLength);
  std::erase_if(major, [](char c) { return !IsDigit(c); });
  return {LeadingInteger(major), parts.size() > 1 ? LeadingInteger(Cut(parts[1], kPartLength)) : 0};
}

}  // namespace

bool CoreIsBiosAvailableWithAdapter(const DeviceRecord& port) {
  return (port.DeviceNodeProperty.flash_flags & zdm::kFlashHasBios) != 0;
}

bool CoreIsEfiAvailableWithAdapter(const DeviceRecord& port) {
  return (port.DeviceNodeProperty.flash_flags & zdm::kFlashHasEfi) != 0;
}

bool CoreIsOnlineFlashUpdateSupportedZDMAPI() {
  char text[128] = {};
  ZDGetVersion(text, sizeof text);
  const std::vector<std::string> words = Split(FieldText(text), " \t\n\v\f\r");
  if (words.empty()) return false;
  const ApiVersion version = ParseApiVersion(words[0]);
  if (version >= (CoreIsHostSystemType("VMkernel") ? kFirstOnlineVmkernelApi : kFirstOnlineApi)) {
    CoreTrace("SecuredFlashUpdateEndProcess: ZDOnlineActivateFlashUpdate ZDMAPI supported!");
    return true;
  }
  CoreTrace(
      "SecuredFlashUpdateEndProcess: ZDOnlineActivateFlashUpdate ZDMAPI not supported (%d.%d)!",
      version.first, version.second);
  return false;
}

}  // namespace kavu
