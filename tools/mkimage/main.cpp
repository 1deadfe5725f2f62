// mkimage FILE DESCRIPTION...: writes a flash image that the simulator's adapters accept.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "support/images/description.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "Usage: mkimage FILE DESCRIPTION...\n"
              << "The images hold no code. Never write one to a real adapter.\n\n"
              << kavu::test::kDescriptionHelp;
    return EXIT_FAILURE;
  }
  std::string description;
  // Joins the words with blanks, so a description can be given as one quoted argument or as
  // several.
  for (int i = 2; i < argc; ++i) description += std::string(argv[i]) + ' ';

  try {
    // Built before the file is opened, so a bad description leaves an existing file as it was.
    const kavu::Bytes image = kavu::test::BuildImage(description);
    std::ofstream file(argv[1], std::ios::binary);
    // The flush brings out write errors, such as a full disk, before success is returned; the
    // stream's destructor would swallow them.
    if (file << kavu::ByteView(image).Chars() << std::flush) return EXIT_SUCCESS;
    std::cerr << "mkimage: cannot write " << argv[1] << '\n';
  } catch (const std::invalid_argument& error) {
    std::cerr << "mkimage: " << error.what() << '\n';
  }
  return EXIT_FAILURE;
}
