#pragma once

namespace kavu {

// Runs the parsed command and returns its exit code. After a parse error it prints the command's
// help and returns 134; otherwise the ports must have been discovered.
int ProcessArg();

}  // namespace kavu
