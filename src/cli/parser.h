// From the host's argument vector to the command state. Only bParseErr says that a line was
// refused: some lines that run have a code other than 0, and some refused ones have 0.
#pragma once

#include <span>

namespace kavu {

// What the parse does with the file that -o names: a run opens it for its output, and a parse
// that runs nothing leaves it alone.
enum class OutputFileUse { kOpen, kLeave };

// Both passes. The words must be writable: those of the global switches are emptied.
int ParseArg(int argc, char** argv, OutputFileUse use = OutputFileUse::kOpen);

// Applies the global switches among `words` and collects the rest in the argument list.
int FirstPassParseArg(std::span<char*> words, bool from_file,
                      OutputFileUse use = OutputFileUse::kOpen);
// The first pass over the words of the file that -f named.
int ParseArgumentsFromFile(OutputFileUse use = OutputFileUse::kOpen);
// Matches the command word and reads its operands.
int SecondPassParseArg();

}  // namespace kavu
