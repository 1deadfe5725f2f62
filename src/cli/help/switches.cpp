// Help: the switches that go with any command.
#include "cli/help/topics.h"

namespace kavu {

// Depends on output.bSilent, unlike the other rows of ChooseTopic, which test command. Rows above
// it win, so a command such as bHBAGenInfo shows its own help even with silent mode on.
constexpr HelpTopic kQuietModeUsage = {
    .title = "Silent Mode Command",
    .body = R"(
USAGE:
    trevix <command> -s

    Prints nothing on the terminal. The exit code tells the outcome, and a file named with -o
    still receives the output.

EXAMPLE:
    trevix -i all -s -o adapters.txt)",
};

// The limits apply together: 254 words of 255 characters would far exceed 4094 bytes, so long
// words reach the byte limit first.
constexpr HelpTopic kCmdFileUsage = {
    .title = "Input File Command",
    .body = R"(
USAGE:
    trevix -f <file>

    Runs the one command whose words stand in <file>, separated by blanks or line ends.
    There is no quoting and there are no comments. The file holds at most 4094 bytes and
    254 words of up to 255 characters, and may not use -f itself.

EXAMPLE:
    trevix -f command.txt     (needs the file, which holds one command line))",
};

// Existing content is kept in both forms, so repeated runs make the file grow.
constexpr HelpTopic kOutputToFileUsage = {
    .title = "Redirect Output Command",
    .body = R"(
USAGE:
    trevix <command> -o <file> | system

OPTIONS:
    <file>      Appends the output to this file
    system      Appends it to /var/adm/messages with a time stamp on each line; not with XML

EXAMPLE:
    trevix -i all -o adapters.txt)",
};

}  // namespace kavu
