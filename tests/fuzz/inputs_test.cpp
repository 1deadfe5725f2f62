// The fuzzers' seeds, and the inputs with which they once found a fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "sandbox/sandbox.h"

namespace kavu::test {
namespace {

TEST(FuzzInputs, DoNoHarm) {
  setenv("FUZZER", (sandbox::RuntimeFolder() + "/bin/fuzzer").c_str(), 1);
  for (const auto& target :
       std::filesystem::directory_iterator(sandbox::SourceFolder() + "/fuzz/inputs")) {
    SCOPED_TRACE(target.path().filename());
    setenv("KAVU_FUZZ_TARGET", target.path().filename().c_str(), 1);
    setenv("INPUTS", target.path().c_str(), 1);
    // Each target chooses its machine, and must not find another one's state.
    EXPECT_EQ(std::system(R"(rm -rf "$KAVU_BOX/sim" && "$FUZZER" "$INPUTS"/* >/dev/null)"), 0);
  }
}

}  // namespace
}  // namespace kavu::test
