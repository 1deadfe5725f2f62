// sandbox PROGRAM [WORD...]: runs a program on the simulated machine that the environment names.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "sandbox/sandbox.h"

namespace {

// The results with which env(1) and the shell report the same failures.
constexpr int kSandboxFailed = 125;
constexpr int kProgramNotStarted = 127;

std::string Variable(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  namespace sandbox = kavu::sandbox;
  if (argc < 2) {
    std::fputs("usage: sandbox PROGRAM [WORD...]\n", stderr);
    return kSandboxFailed;
  }
  try {
    const std::string machine = Variable("KAVU_MACHINE", "lab");
    const std::string name = std::filesystem::path(machine).stem();
    sandbox::SelectMachine(machine);
    sandbox::Enter(Variable("KAVU_BOX", sandbox::SourceFolder() + "/build/box/" + name));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sandbox: %s\n", error.what());
    return kSandboxFailed;
  }
  execvp(argv[1], argv + 1);
  std::perror(argv[1]);
  return kProgramNotStarted;
}
