// A host that runs one command line many times in one process and never cleans up, as a console
// that runs for weeks does: repeat <count> <word>...
#include <kavu/kavu.h>

#include <cstdlib>

int main(int argc, char** argv) {
  constexpr int kFirstWord = 2;
  if (argc <= kFirstWord) return EXIT_FAILURE;
  const long count = std::strtol(argv[1], nullptr, 10);
  // The library reads the words as a command line, its program's name first.
  argv[1] = argv[0];
  for (long run = 0; run < count; ++run) KAVU_FC_CommandLineProcessor(argc - 1, argv + 1);
  return EXIT_SUCCESS;
}
