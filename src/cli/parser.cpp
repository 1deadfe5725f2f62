#include "cli/parser.h"

#include "command/state.h"
#include "frame/console.h"
#include "frame/log.h"
#include "frame/text.h"

namespace kavu {

int ParseArg(int argc, char** argv, OutputFileUse use) {
  Trace("ParseArg: enter...");
  if (argc <= 1 || !argv || !argv[1] || SameWord(argv[1], "int")) {
    output.bMenu = true;
    return 0;
  }
  int code = FirstPassParseArg({argv + 1, argv + argc}, false, use);
  if (!command.bParseErr && command.bCmdFile) {
    CleanUpArgumentList();
    code = ParseArgumentsFromFile(use);
  }
  if (!command.bParseErr && !command.argumentList.empty()) code = SecondPassParseArg();
  CleanUpArgumentList();
  Trace("ParseArg: exit %d", code);
  return code;
}

}  // namespace kavu
