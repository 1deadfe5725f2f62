// A minimal host console: runs one command line through the library, or without one its menus.
#include <kavu/kavu.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "menu_mode.h"

namespace {

// An exit status has eight bits, so scripts that need the whole result name a file for it.
void RecordResult(uint32_t result) {
  const char* path = std::getenv("KAVU_RESULT");
  if (!path || !*path) return;
  std::FILE* file = std::fopen(path, "w");
  if (file) std::fprintf(file, "%" PRId32 "\n", static_cast<int32_t>(result));
  if (!file || std::fclose(file) != 0) std::perror(path);
}

// The low byte, unless that would make a failure look like success.
int ExitStatus(uint32_t result) {
  const auto low = static_cast<uint8_t>(result);
  return result != 0 && low == 0 ? UINT8_MAX : low;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t result = argc > 1 ? KAVU_FC_CommandLineProcessor(argc, argv) : trevix::RunMenus();
  KAVU_Cleanup();
  RecordResult(result);
  return ExitStatus(result);
}
