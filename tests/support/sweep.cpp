#include "support/sweep.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <system_error>

#include "sandbox/sandbox.h"
#include "support/box.h"
#include "support/xml.h"
#include "zdm/device.h"
#include "zdm/nvram.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

namespace fs = std::filesystem;

// What a path holds that is not there; no file's bytes start with a NUL and this.
const std::string kAbsent = std::string(1, '\0') + "absent";

// The statuses with which every call is failed: one that no layer retries, and the default.
constexpr const char* kStatuses[] = {"status=0x20000070", ""};
// What else befalls a call that writes.
constexpr char kDamage[] = "corrupt";
constexpr const char* kWriteEffects[] = {"die", "die-after", "partial", kDamage};
// What a line that succeeds but asks for a reboot gives.
constexpr int kRebootNeededResult = 201;

fs::path Box() { return std::getenv("KAVU_BOX"); }

std::string CallName(const std::string& logged) { return logged.substr(0, logged.find(' ')); }

// The instance in a line of the call log, or nothing.
std::string CallPort(const std::string& logged) {
  const size_t at = logged.find(" port=");
  if (at == std::string::npos) return "";
  const size_t start = at + 6;
  return logged.substr(start, logged.find(' ', start) - start);
}

// The management call of the bridge chip writes its memory (operation 1) and its settings (2).
bool WritesTheBridgeChip(const std::string& logged) {
  return CallName(logged) == "ZDTolvaMgt" && (logged.find(" operation=1 ") != std::string::npos ||
                                              logged.find(" operation=2 ") != std::string::npos);
}

// Calls that reach no adapter and cannot say that they failed: a decoder of an image in memory,
// and the text of a status.
constexpr std::string_view kNoDeviceCalls[] = {"ZDGetVariableValue", "ZDGetErrorString"};

std::string Contents(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) ? ReadText(path) : kAbsent;
}

// The folders that a run may write in: the box itself, with the working folder, the simulated
// machine and the records of program runs, and the system's folders, which the box's overlays show.
std::vector<fs::path> LayeredFolders() {
  std::vector<fs::path> folders = {Box()};
  for (const char* folder : {"/etc", "/opt", "/usr/sbin", "/usr/lib", "/var/log"}) {
    folders.emplace_back(folder);
  }
  folders.emplace_back(sandbox::kInstallDirectory);
  return folders;
}

void Require(bool succeeded, const std::string& step) {
  if (!succeeded) throw std::system_error(errno, std::generic_category(), step);
}

// Files of the box that change with every run, whatever it does.
bool IsRunRecord(const fs::path& path) {
  return path == Box() / "calls.log" || path == Box() / "result";
}

// What an overlay's upper folder holds, by the path at which the layer shows it. A removed file
// leaves a character device there.
void CollectChanges(const fs::path& upper, const fs::path& shown, Changes& changes) {
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator(upper, error);
       entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    if (entry->is_directory()) continue;
    const fs::path path = shown / fs::relative(entry->path(), upper);
    if (!IsRunRecord(path)) changes[path] = Contents(path);
  }
}

// The overlays leave work folders behind that not even their owner may enter.
void RemoveLayers(const fs::path& layers) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(layers, ignored)) {
    fs::permissions(entry, fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(layers, ignored);
}

// The world wide names in both NVRAM copies of every port, as the adapters keep them.
using Names = std::map<uint32_t, std::vector<uint32_t>>;

Names NamesInNvram() {
  namespace variable = zdm::variable;
  Names names;
  for (uint32_t instance = 0;; ++instance) {
    zdm::Handle handle = 0;
    const zdm::Status opened = ZDOpenDevice(instance, &handle);
    if (opened == zdm::kDeviceNotFound) break;
    if (opened != zdm::kOk) continue;
    for (const uint32_t selector : {zdm::kNvramCurrent, zdm::kNvramSaved}) {
      uint8_t image[zdm::kNvramSize] = {};
      if (ZDGetNVRam(handle, 0, selector, image, sizeof image) != zdm::kOk) continue;
      std::vector<uint32_t>& values = names[instance];
      values.push_back(ZDGetVariableValue(handle, image, variable::kNodeNameFlag));
      for (const uint32_t first : {variable::kPortName, variable::kNodeName}) {
        for (uint32_t byte = 0; byte < 8; ++byte)
          values.push_back(ZDGetVariableValue(handle, image, first + byte));
      }
    }
    ZDCloseDevice(handle);
  }
  return names;
}

// The simulated machine lays out the files of an installed driver, its options file and its
// configuration modules, when it is first used. That is the machine as a line finds it: were it
// left to the runs, a run that fails before its first write would seem to have written them.
void SettleMachine() {
  zdm::Handle handle = 0;
  if (ZDOpenDevice(0, &handle) == zdm::kOk) ZDCloseDevice(handle);
}

// What a path holds after a run: what the run left there, or else what it held before.
std::string Left(const Changes& changes, const std::string& path) {
  const auto found = changes.find(path);
  return found == changes.end() ? Contents(path) : found->second;
}

// The line with which a clean run ends, when it succeeded.
std::string SuccessText(const Outcome& clean) {
  if (clean.result != 0 && clean.result != kRebootNeededResult) return "";
  const std::string& out = clean.out;
  size_t end = out.find_last_not_of("\n");
  if (end == std::string::npos) return "";
  const size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1,
                    end + 1 - (start == std::string::npos ? 0 : start + 1));
}

struct Judged {
  const InjectedFault& fault;
  const Outcome& run;
  const Outcome& clean_run;
  const Changes& clean;
  const Changes& changes;
  const SweepOptions& options;
};

// The rule that a faulty run broke, or nothing.
std::string BrokenRule(const Judged& judged) {
  const std::string& success = judged.options.success;
  if (judged.run.result != 0 && !success.empty() && judged.run.Says(success)) {
    return "failed, but says \"" + success + "\"";
  }
  std::set<std::string> paths;
  for (const Changes* changes : {&judged.clean, &judged.changes}) {
    for (const auto& [path, contents] : *changes) paths.insert(path);
  }
  std::vector<std::string> foreign;
  bool as_clean = true;
  for (const std::string& path : paths) {
    const std::string left = Left(judged.changes, path);
    const std::string clean = Left(judged.clean, path);
    as_clean &= left == clean;
    if (left != clean && left != Contents(path)) foreign.push_back(path);
  }
  if (as_clean) return "";
  // A killed host has no result; a result of 0 is a success whatever the text says.
  const bool failed = judged.run.result != 0;
  // A damaged write is the step's failure: nothing after it may say that the line succeeded.
  const std::string closing = SuccessText(judged.clean_run);
  if (judged.fault.words == kDamage && failed && !closing.empty() &&
      judged.run.out.find(closing) != std::string::npos) {
    return "failed, but says \"" + closing + "\" after a damaged write";
  }
  if (foreign.empty()) {
    return failed ? "" : "ends as a success, but left undone what a clean run writes";
  }
  const std::string adapters = (Box() / "sim").string() + "/";
  const bool adapters_only = std::ranges::all_of(
      foreign, [&](const std::string& path) { return path.starts_with(adapters); });
  const bool damaged = judged.fault.words != "" && !judged.fault.words.starts_with("status=");
  if (failed && adapters_only && (damaged || judged.options.updates_flash)) return "";
  const bool fell_back = std::ranges::find(judged.options.fallbacks, judged.fault.call) !=
                         judged.options.fallbacks.end();
  if (adapters_only && fell_back && !damaged) return "";
  std::string rule = failed ? "failed, but wrote what a clean run does not:"
                            : "ends as a success after writing what a clean run does not:";
  for (const std::string& path : foreign) {
    rule += " " + (path.starts_with(Box().string()) ? path.substr(Box().string().size()) : path);
  }
  return rule;
}

}  // namespace

Changes RunOnALayer(const std::string& line, Outcome& outcome, const std::function<void()>& after) {
  const fs::path layers = Box().string() + ".layer";
  RemoveLayers(layers);
  const fs::path working = fs::current_path();
  const int own = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
  Require(own >= 0 && unshare(CLONE_NEWNS) == 0, "making a mount namespace for a run");
  Require(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "detaching the mounts");
  const std::vector<fs::path> folders = LayeredFolders();
  // Each folder is first shown elsewhere as it is, without what is mounted inside it: the
  // installation directory lies in /opt, and a layer over a layer over it would be one too many.
  for (size_t index = 0; index < folders.size(); ++index) {
    const fs::path layer = layers / std::to_string(index);
    fs::create_directories(layer / "lower");
    fs::create_directories(layer / "upper");
    fs::create_directories(layer / "work");
    Require(
        mount(folders[index].c_str(), (layer / "lower").c_str(), nullptr, MS_BIND, nullptr) == 0,
        "showing " + folders[index].string());
  }
  for (size_t index = 0; index < folders.size(); ++index) {
    const fs::path layer = layers / std::to_string(index);
    const std::string options = "userxattr,volatile,lowerdir=" + (layer / "lower").string() +
                                ",upperdir=" + (layer / "upper").string() +
                                ",workdir=" + (layer / "work").string();
    Require(mount("overlay", folders[index].c_str(), "overlay", 0, options.c_str()) == 0,
            "layering " + folders[index].string());
  }
  // The working folder is found again, now on its layer.
  fs::current_path(working);
  outcome = RunHost(line);
  Changes changes;
  for (size_t index = 0; index < folders.size(); ++index) {
    CollectChanges(layers / std::to_string(index) / "upper", folders[index], changes);
  }
  if (after) after();
  Require(setns(own, CLONE_NEWNS) == 0, "leaving the run's mount namespace");
  close(own);
  fs::current_path(working);
  RemoveLayers(layers);
  return changes;
}

bool Writes(std::string_view call) {
  for (const std::string_view api : {"ZD", "IZDFo", "HBA_"}) {
    if (!call.starts_with(api)) continue;
    for (const char* verb : {"Set", "Update", "Write", "Erase", "Program", "Create", "Delete",
                             "Reset", "Restore", "Save", "Commit", "Activate", "Reload", "Swap"}) {
      if (call.substr(api.size()).starts_with(verb)) return true;
    }
  }
  return false;
}

std::string UntruthfulEnd(const Outcome& run) {
  // The statuses of the device API all have this in their top nibble.
  constexpr uint32_t kDeviceStatusMask = 0xF0000000;
  constexpr uint32_t kDeviceStatusBits = 0x20000000;
  if ((static_cast<uint32_t>(run.result) & kDeviceStatusMask) == kDeviceStatusBits) {
    return "ends with the device's status " + std::to_string(run.result);
  }
  const size_t document = run.out.find("<?xml");
  if (document == std::string::npos) return "";
  const std::string xml = run.out.substr(document);
  const bool failed = run.result != 0;
  const int blocks = std::stoi(XPath(xml, "count(//Status)"));
  if (failed && blocks == 0) return "fails with a document that has no status";
  for (int index = 1; index <= blocks; ++index) {
    const std::string block = "(//Status)[" + std::to_string(index) + "]";
    const std::string status = XPath(xml, "normalize-space(" + block + ")");
    const std::string message = block + "/following-sibling::*[1][self::ErrorMsg]";
    const bool has_message = XPath(xml, "count(" + message + ")") != "0";
    const std::string text = XPath(xml, "normalize-space(" + message + ")");
    if (status == "0" && failed && !text.empty()) return "says Status 0 beside the error " + text;
    if (status == "0" || status.empty()) continue;
    if (has_message && text.empty()) return "says Status " + status + " with an empty ErrorMsg";
  }
  return "";
}

std::string InjectedFault::Rule() const {
  std::string rule =
      call + (port.empty() ? "" : " port=" + port) + " nth=" + std::to_string(occurrence);
  return words.empty() ? rule : rule + " " + words;
}

std::vector<InjectedFault> FaultsOf(const std::vector<std::string>& logged_calls,
                                    bool damage_only) {
  std::vector<InjectedFault> faults;
  std::map<std::pair<std::string, std::string>, int> seen;
  for (const std::string& logged : logged_calls) {
    const std::string call = CallName(logged);
    const std::string port = CallPort(logged);
    const int occurrence = ++seen[{call, port}];
    if (!damage_only) {
      for (const char* status : kStatuses) faults.push_back({call, port, occurrence, status});
    }
    if (!Writes(call) && !WritesTheBridgeChip(logged)) continue;
    if (damage_only) {
      faults.push_back({call, port, occurrence, kDamage});
      continue;
    }
    for (const char* effect : kWriteEffects) faults.push_back({call, port, occurrence, effect});
  }
  return faults;
}

std::ostream& operator<<(std::ostream& stream, const Finding& finding) {
  return stream << finding.line << " with " << finding.fault << ": " << finding.rule << "\n"
                << finding.run;
}

std::vector<Finding> SweepLine(const std::string& line, const SweepOptions& options) {
  Names names;
  std::vector<std::string> calls;
  Outcome clean_run;
  SettleMachine();
  ForgetDeviceCalls();
  const Changes clean = RunOnALayer(line, clean_run, [&] {
    calls = DeviceCalls();
    names = NamesInNvram();
  });

  std::map<std::pair<std::string, std::string>, int> kept;
  std::erase_if(calls, [&](const std::string& logged) {
    const std::string call = CallName(logged);
    const std::string port = CallPort(logged);
    if (std::ranges::find(kNoDeviceCalls, call) != std::end(kNoDeviceCalls)) return true;
    if (!port.empty() && !options.ports.empty() &&
        std::ranges::find(options.ports, port) == options.ports.end())
      return true;
    return ++kept[{call, port}] > options.occurrences;
  });

  std::vector<Finding> findings;
  for (const InjectedFault& fault : FaultsOf(calls, options.damage_only)) {
    InjectFault(fault.Rule());
    Outcome run;
    Names left;
    const Changes changes = RunOnALayer(line, run, [&] {
      InjectFault("");
      left = NamesInNvram();
    });
    std::string rule = BrokenRule({fault, run, clean_run, clean, changes, options});
    if (left != names)
      rule += std::string(rule.empty() ? "" : "; and ") + "changed a port's WWNN or WWPN";
    if (const std::string untrue = UntruthfulEnd(run); !untrue.empty())
      rule += std::string(rule.empty() ? "" : "; and ") + untrue;
    if (!rule.empty()) findings.push_back({line, fault.Rule(), rule, run});
  }
  return findings;
}

}  // namespace kavu::test
