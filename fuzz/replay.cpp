// fuzzer FILE...: runs a fuzz target once over each file, in a build without libFuzzer.
// fuzzer --reaches: names, one a line, the functions that the target is for.
// With KAVU_FUZZ_TRACE set, the library's trace goes to standard error, so that a test can see
// which readers an input went through.
#include <cstdint>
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

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--reaches") {
    for (const std::string& name : kavu::Split(kavu::fuzz::ChosenTarget().reaches, " "))
      std::cout << name << '\n';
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
