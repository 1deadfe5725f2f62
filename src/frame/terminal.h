// Single keys and the modes of the terminal on standard input.
// The mode functions return 0, or -1 without a message.
#pragma once

namespace kavu {

// Saves the current settings for restore_terminfo.
int get_terminfo();
int restore_terminfo();
// As restore_terminfo, for a process that is ending: from then on no mode is changed, since another
// thread may still be polling for a key.
int ReleaseTerminal();
// No line editing and no echo.
int set_tty_cbreak();
// No processing at all; saves the settings first.
int set_tty_raw();
// Leaves cbreak or raw mode.
int set_tty_cooked();
// Turns line editing and echo on, as `stty icanon echo` does, and leaves the other modes.
int RestoreLineInput();
// The same for echo alone.
int RestoreEcho();

// Above 0 when a key is waiting. Leaves the terminal in cbreak mode.
int kbhit();
// One byte, 0 when there is none, or -1 once standard input has ended.
int kb_getc();
// Waits for one byte; 0 at the end of input.
int kb_getc_w();
// The next byte of the buffered standard input, or -1 at its end.
int ReadInputByte();
// One key without echo; -1 when standard input has ended or is no terminal.
int getkey();

// Drops what has been read ahead from a terminal. Piped answers are kept.
void DiscardTypedAhead();
// Drops the keys that wait at a terminal and have not been read.
void DiscardWaitingKeys();
// Runs `clear` and returns its status.
int OSD_ClearScreen();

}  // namespace kavu
