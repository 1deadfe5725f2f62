// The fuzzers' seeds, and the inputs with which they once found a fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// What a shell command says, and whether it ended in success.
std::pair<std::string, bool> Said(const char* command) {
  FILE* pipe = popen(command, "r");
  std::string said;
  char chunk[4096];
  while (const size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) said.append(chunk, read);
  return {said, pclose(pipe) == 0};
}

// The library's trace while the target replays its kept inputs.
std::string TraceOf(const std::string& target) {
  setenv("FUZZER", (sandbox::RuntimeFolder() + "/bin/fuzzer").c_str(), 1);
  setenv("KAVU_FUZZ_TARGET", target.c_str(), 1);
  setenv("INPUTS", (sandbox::SourceFolder() + "/fuzz/inputs/" + target).c_str(), 1);
  const auto [trace, ended] =
      Said(R"(rm -rf "$KAVU_BOX/sim" && KAVU_FUZZ_TRACE=1 "$FUZZER" "$INPUTS"/* 2>&1 >/dev/null)");
  EXPECT_TRUE(ended);
  return trace;
}

// A table target lays its inputs over a region through each loader of its dialect, as a command
// does, and not only through the line walker that the loaders share. Each loader opens its trace
// with its name and the file.
TEST(FuzzInputs, TableTargetsGoThroughTheLoaders) {
  const struct {
    const char* target;
    std::vector<std::string> loaders;
  } kCases[] = {
      {"board_config_file",
       {"updateKesraBoardConfigBuffer", "updateFlashLayoutTableBuffer",
        "updatePEPBoardConfigBuffer", "GetPEPBoardConfigBufferFromFile"}},
      {"jump_table_file", {"updateFlashJumpTableBuffer"}},
      {"hex32_file", {"updateBufferFromHex32File"}},
      {"feature_config_file", {"updateFeatureCfgBuffer"}},
      {"user_info_file", {"updateUserInfoBuffer"}},
      {"r7n_user_info_file", {"updateUserInfoBufferForR7N"}},
      {"active_config_file", {"updateActiveCfgBuffer", "updateActiveCfgBufferForR7N"}},
      {"dcbx_file",
       {"GetR7NDataCenterBridgingParamsFromCNA", "GetKesraCNADataCenterBridgingParams",
        "GetDataCenterBridgingParamsFromCNA", "UpdateDataCenterBridgingParamsFromCNA"}},
      {"typed_lines",
       {"ValidateFirmwareDataFile", "updateFwAreaBuffer", "updateKesraSerdesTableBuffer",
        "updateKesraFCBoardCfgBuffer", "updateMpiBuffer", "UpdateKesraEPortParametersBuffer",
        "UpdateR7NEPortParametersBuffer"}},
  };
  for (const auto& [target, loaders] : kCases) {
    SCOPED_TRACE(target);
    const std::string trace = TraceOf(target);
    for (const std::string& loader : loaders) {
      EXPECT_NE(trace.find(loader + ": chip revision"), std::string::npos) << loader;
    }
  }
}

// The road check of ./check: a name that the program no longer defines, or that nothing on its
// target's road refers to, fails it, and every registered name passes. The rom tools once named a
// scan that the command had left.
TEST(FuzzInputs, EveryNamedFunctionIsOnItsTargetsRoad) {
  setenv("FUZZER", (sandbox::RuntimeFolder() + "/bin/fuzzer").c_str(), 1);
  setenv("ROADS", (sandbox::SourceFolder() + "/tools/check_fuzz_roads").c_str(), 1);
  const auto [said, ended] =
      Said(R"("$ROADS" "$FUZZER" rom_tools:GetFileImageHeader rom_tools:NoSuchFunction 2>&1)");
  EXPECT_FALSE(ended);
  EXPECT_EQ(said,
            "rom_tools: GetFileImageHeader is not on its road\n"
            "rom_tools: NoSuchFunction is not defined\n");
}

}  // namespace
}  // namespace kavu::test
