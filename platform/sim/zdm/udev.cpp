// Persistent names, kept for each port, target id and LUN.
//
// A LUN's key "udev_names" has the names that it starts with, joined by semicolons.

#include "zdm/udev.h"

#include "sim/call.h"

namespace sim {
namespace {

// Runs `work` on the LUN's names, and stores them when it has changed them.
template <typename Work>
zdm::Status WithNames(const char* function, zdm::Handle handle, uint16_t target_id, uint16_t lun,
                      std::string_view name, const Work& work) {
  const Args args = {{"target", target_id}, {"lun", lun}, {"name", name}};
  return Serve(function, handle, args, [&](const Call& call) {
    const Port& port = call.port();
    for (const Target* target : port.targets) {
      const LunRange* range = target->FindLun(lun);
      if (!range || port.TargetId(*target) != target_id) continue;

      const std::string key = Format("udev_%u_%u", target_id, lun);
      const std::string before = port.state.Text(key, range->spec["udev_names"].Text());
      std::string names = before;
      const zdm::Status status = work(names);
      if (names != before) port.state.SaveText(key, names);
      return status;
    }
    return zdm::kDeviceNotFound;
  });
}

}  // namespace

extern "C" zdm::Status ZDGetLunUdevName(zdm::Handle handle, uint32_t, uint16_t target_id,
                                        uint16_t lun, char* text) {
  return WithNames(__func__, handle, target_id, lun, "", [&](const std::string& names) {
    if (names.empty()) return zdm::kNoData;
    text[CopyOut(BytesOf(names), text, zdm::kUdevNamesSize - 1)] = '\0';
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDSetLunUdevName(zdm::Handle handle, uint32_t, uint16_t target_id,
                                        uint16_t lun, const char* name) {
  return WithNames(__func__, handle, target_id, lun, name, [&](std::string& names) {
    if (*name == '\0') return zdm::kInvalidParameter;
    const std::string longer = names.empty() ? name : names + ';' + name;
    if (longer.size() >= zdm::kUdevNamesSize) return zdm::kBufferTooSmall;
    names = longer;
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDDeleteLunUdevName(zdm::Handle handle, uint32_t, uint16_t target_id,
                                           uint16_t lun, const char* name) {
  return WithNames(__func__, handle, target_id, lun, name, [&](std::string& names) {
    const std::string wanted = Format(";%s;", name);
    const size_t start = (';' + names + ';').find(wanted);
    if (names.empty() || start == std::string::npos) return zdm::kNoData;
    // The name goes with the semicolon before it; the first one with that after it.
    names.erase(start == 0 ? 0 : start - 1, wanted.size() - 1);
    return zdm::kOk;
  });
}

}  // namespace sim
