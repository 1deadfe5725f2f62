// fuzzer FILE...: runs a fuzz target once over each file, in a build without libFuzzer.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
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
