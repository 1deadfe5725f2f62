// fuzzer FILE...: runs a fuzz target once over each file, in a build without libFuzzer.
// fuzzer --reaches: names, one a line, the functions that the target is for.
// fuzzer --roads: one line for each target: its name, the offset of its function in this program,
// and the functions that it is for, which tools/check_fuzz_roads looks for on its road.
// With KAVU_FUZZ_TRACE set, the library's trace goes to standard error, so that a test can see
// which readers an input went through.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>
#include <vector>

#include "frame/log.h"
#include "frame/text.h"
#include "target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// The first byte of this program as loaded, from which its symbols' values count.
extern "C" const char __ehdr_start;

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--reaches") {
    for (const std::string& name : kavu::Split(kavu::fuzz::ChosenTarget().reaches, " "))
      std::cout << name << '\n';
    return EXIT_SUCCESS;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--roads") {
    for (const kavu::fuzz::Target* target : kavu::fuzz::AllTargets()) {
      const auto run = reinterpret_cast<uintptr_t>(target->run);
      std::printf("%.*s 0x%zx %.*s\n", static_cast<int>(target->name.size()), target->name.data(),
                  static_cast<size_t>(run - reinterpret_cast<uintptr_t>(&__ehdr_start)),
                  static_cast<int>(target->reaches.size()), target->reaches.data());
    }
    return EXIT_SUCCESS;
  }
  if (std::getenv("KAVU_FUZZ_TRACE") != nullptr) kavu::SetCoreEnableDebugMessage(1);
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::cerr << "fuzzer: cannot read " << argv[i] << '\n';
      return EXIT_FAILURE;
    }
    std::vector<uint8_t> input(std::istreambuf_iterator<char>(file), {});
    // No spare room, so that the sanitizer sees a read past the end.
    input.shrink_to_fit();
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  return EXIT_SUCCESS;
}
