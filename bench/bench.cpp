// The library's speed and size, as ratios that mean the same on any machine.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/status.h"
#include "inventory/records.h"
#include "measure.h"
#include "sandbox/sandbox.h"

namespace kavu::bench {
namespace {

constexpr double kMegabyte = 1024 * 1024;
// What the process may take whatever it works on.
constexpr double kBaseMemory = 32 * kMegabyte;

bool all_hold = true;

void Compare(const std::string& what, double figure, double limit) {
  const bool holds = figure <= limit;
  std::printf("%-58s %7.2f  limit %6.2f  %s\n", what.c_str(), figure, limit,
              holds ? "ok" : "EXCEEDED");
  std::fflush(stdout);
  all_hold = all_hold && holds;
}

std::string Program(const char* name) { return sandbox::BuildFolder() + "/bin/" + name; }

void StartUp() {
  const double nothing = Measure({.words = {"/bin/true"}}).seconds;
  const double version = Measure({.words = {Program("trevix"), "-v"}}).seconds;
  const double report = Measure({.words = {Program("trevix"), "-i", "all"}}).seconds;
  Compare("-v, in runs of /bin/true", version / nothing, 3);
  Compare("-i all on lab, in runs of /bin/true", report / nothing, 10);
}

// One port with its targets.
struct Storage {
  int targets;
  int luns_each;

  int luns() const { return targets * luns_each; }
  double record_bytes() const {
    return sizeof(DeviceRecord) + targets * sizeof(TargetRecord) + luns() * sizeof(LunRecord);
  }
};

Cost MeasureOn(const Storage& storage, const char* word) {
  const std::string machine = ScratchFolder() + "/luns-" + std::to_string(storage.luns()) + ".json";
  std::ofstream(machine) << R"({"cards": [{"device": "0x2261", "ports": 1}],)"
                         << R"("driver": {"max_luns": 4096},)"
                         << R"("targets": [{"name": "array", "count": )" << storage.targets
                         << R"(, "luns": )" << storage.luns_each << "}]}";
  return Measure({.machine = machine, .words = {Program("trevix"), word, "0"}, .runs = 3});
}

// Both lists grow, so that a quadratic step over either would show.
void Scaling(const char* word, const std::string& what) {
  constexpr Storage kSmall = {.targets = 16, .luns_each = 256};
  constexpr Storage kLarge = {.targets = 64, .luns_each = 1024};
  const Cost small = MeasureOn(kSmall, word);
  const Cost large = MeasureOn(kLarge, word);
  Compare(what + ": time per LUN, 65,536 against 4,096",
          (large.seconds / kLarge.luns()) / (small.seconds / kSmall.luns()), 1.5);
  Compare(what + ": peak MB at 65,536 LUNs", large.peak_bytes / kMegabyte,
          (kBaseMemory + 2 * kLarge.record_bytes()) / kMegabyte);
}

// The bytes that a command writes to flash, summed from the simulator's call log.
uintmax_t BytesWritten(Command command) {
  const std::string log = ScratchFolder() + "/calls.log";
  setenv("KAVU_CALL_LOG", log.c_str(), 1);
  command.runs = 1;
  Measure(command);
  unsetenv("KAVU_CALL_LOG");

  constexpr std::string_view kSize = " size=";
  uintmax_t bytes = 0;
  std::ifstream calls(log);
  for (std::string call; std::getline(calls, call);) {
    const size_t size = call.find(kSize);
    if (!call.starts_with("ZDUpdateOptionRom") || size == std::string::npos) continue;
    bytes += std::stoul(call.substr(size + kSize.size()), nullptr, 0);
  }
  return bytes / 2;  // the warming run was logged too
}

void FlashUpdate() {
  const std::string image = ScratchFolder() + "/zolt.bin";
  Measure({.words = {Program("mkimage"), image, "zolt"}, .runs = 1});
  Command update = {.words = {Program("trevix"), "-b", "0", image}, .runs = 5};

  // The first update changes versions that take a reboot; those after it only switch sets again.
  update.warming_status = kRebootRequired;
  const std::string written = ScratchFolder() + "/written.bin";
  std::ofstream(written) << std::string(BytesWritten(update), 'x');
  update.warming_status.reset();
  const Cost copy = Measure({.words = {"/bin/cp", "--reflink=never", written, written + ".copy"}});
  const Cost cost = Measure(update);
  Compare("Zolt update, in copies of the bytes that it writes", cost.seconds / copy.seconds, 10);
  Compare("Zolt update: peak MB", cost.peak_bytes / kMegabyte,
          (kBaseMemory + 4 * std::filesystem::file_size(image)) / kMegabyte);
}

// Keys for a continuous monitor: one is read after each pass, and the last is Enter, which stops
// it.
std::string MonitorKeys(int passes) {
  const std::string keys = ScratchFolder() + "/keys-" + std::to_string(passes);
  std::ofstream(keys) << std::string(passes - 1, 'x') << '\n';
  return keys;
}

// Whatever a monitor keeps for a pass is given back before the next.
void MonitorMemory() {
  constexpr int kShortRun = 1'000;
  constexpr int kLongRun = 100'000;
  const std::vector<std::vector<std::string>> monitors = {{"-gs", "0"},
                                                          {"-ls", "0"},
                                                          {"-tm", "2"},
                                                          {"-scm", "2", "--stats"},
                                                          {"-bbcr", "2", "--stats"}};
  for (const std::vector<std::string>& monitor : monitors) {
    const auto peak = [&](int passes) {
      Command command = {.words = {Program("trevix")}, .runs = 1, .input = MonitorKeys(passes)};
      command.words.insert(command.words.end(), monitor.begin(), monitor.end());
      command.words.insert(command.words.end(), {"AP", "0"});
      return Measure(command).peak_bytes;
    };
    std::string line;
    for (const std::string& word : monitor) line += word + " ";
    Compare(line + "AP 0: peak, 100,000 passes against 1,000", peak(kLongRun) / peak(kShortRun),
            1.05);
  }
}

// A host that runs command lines for weeks without a clean-up keeps only the last discoveries.
void RepeatedLines() {
  constexpr int kShortRun = 1'000;
  constexpr int kLongRun = 10'000;
  const auto peak = [](int calls) {
    return Measure({.words = {Program("repeat"), std::to_string(calls), "-g"}, .runs = 1})
        .peak_bytes;
  };
  Compare("-g in one process: peak, 10,000 calls against 1,000", peak(kLongRun) / peak(kShortRun),
          1.05);
}

}  // namespace
}  // namespace kavu::bench

int main() {
  namespace bench = kavu::bench;
  try {
    std::error_code leftovers;
    std::filesystem::remove_all(bench::ScratchFolder(), leftovers);
    std::filesystem::create_directories(bench::ScratchFolder());
    bench::StartUp();
    bench::Scaling("-t", "Discovery (-t)");
    bench::Scaling("-l", "LUN report (-l)");
    bench::MonitorMemory();
    bench::RepeatedLines();
    bench::FlashUpdate();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench: %s\n", error.what());
    return EXIT_FAILURE;
  }
  return bench::all_hold ? EXIT_SUCCESS : EXIT_FAILURE;
}
