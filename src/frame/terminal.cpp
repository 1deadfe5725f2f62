#include "frame/terminal.h"

#include <stdio_ext.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "frame/clock.h"
#include "frame/process.h"

namespace kavu {
namespace {

constexpr unsigned kKeyWaitMilliseconds = 20;

struct TerminalState {
  std::optional<termios> saved;
  bool cooked = true;
  bool released = false;  // by ReleaseTerminal, for good
};
TerminalState terminal;
// Orders the changes of mode, so that none follows the release.
std::mutex mode_change;

std::optional<termios> CurrentSettings() {
  termios settings;
  if (tcgetattr(STDIN_FILENO, &settings) != 0) return std::nullopt;
  return settings;
}

int ApplyNow(const std::optional<termios>& settings, int when) {
  return settings && tcsetattr(STDIN_FILENO, when, &*settings) == 0 ? 0 : -1;
}

// Every change but restore_terminfo, which the signal handlers call, takes the lock.
int Apply(const std::optional<termios>& settings, int when) {
  const std::lock_guard lock(mode_change);
  return terminal.released ? -1 : ApplyNow(settings, when);
}

// One byte for each read, without line editing, echo and the local modes in `also_off`.
termios KeyByKey(termios settings, tcflag_t also_off) {
  settings.c_lflag &= ~(ICANON | ECHO | also_off);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

int LeaveCookedMode(const termios& settings) {
  if (Apply(settings, TCSANOW) != 0) return -1;
  terminal.cooked = false;
  return 0;
}

// Modes that are on already are not set again: that would stop a job in the background.
int TurnOn(tcflag_t local_modes) {
  auto settings = CurrentSettings();
  if (settings && (settings->c_lflag & local_modes) == local_modes) return 0;
  if (settings) settings->c_lflag |= local_modes;
  return Apply(settings, TCSANOW);
}

}  // namespace

int get_terminfo() {
  const auto settings = CurrentSettings();
  if (!settings) return -1;
  terminal.saved = settings;
  return 0;
}

int restore_terminfo() { return ApplyNow(terminal.saved, TCSANOW); }

int ReleaseTerminal() {
  const std::lock_guard lock(mode_change);
  terminal.released = true;
  return ApplyNow(terminal.saved, TCSANOW);
}

int set_tty_cbreak() {
  const auto settings = CurrentSettings();
  return settings ? LeaveCookedMode(KeyByKey(*settings, 0)) : -1;
}

int set_tty_raw() {
  if (get_terminfo() != 0) return -1;
  termios raw = KeyByKey(*terminal.saved, IEXTEN | ISIG);
  raw.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_cflag = (raw.c_cflag & ~(CSIZE | PARENB)) | CS8;
  return LeaveCookedMode(raw);
}

int set_tty_cooked() {
  if (terminal.cooked) return 0;
  if (Apply(terminal.saved, TCSAFLUSH) != 0) return -1;
  terminal.cooked = true;
  return 0;
}

int RestoreLineInput() { return TurnOn(ICANON | ECHO); }

int RestoreEcho() { return TurnOn(ECHO); }

// This and kb_getc go to the descriptor, so answers that the line readers have read ahead from
// a pipe are not taken for the abort key.
int kbhit() {
  set_tty_cbreak();
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  timeval no_wait = {};
  const int ready = select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &no_wait);
  if (ready >= 0) return ready;
  if (errno == EINTR) return 0;
  std::exit(EXIT_FAILURE);
}

int kb_getc() {
  unsigned char key;
  const ssize_t count = read(STDIN_FILENO, &key, 1);
  if (count == 0) return EOF;
  return count == 1 ? key : 0;
}

int kb_getc_w() {
  for (;; msleep(kKeyWaitMilliseconds)) {
    unsigned char key;
    const ssize_t count = read(STDIN_FILENO, &key, 1);
    if (count == 1) return key;
    if (count == 0 || (errno != EAGAIN && errno != EINTR)) return 0;
  }
}

int ReadInputByte() {
  for (;;) {
    const int byte = std::getchar();
    if (byte != EOF || std::feof(stdin) || errno != EINTR) return byte;
    std::clearerr(stdin);
  }
}

int getkey() {
  if (get_terminfo() != 0) return -1;
  if (Apply(KeyByKey(*terminal.saved, ISIG), TCSAFLUSH) != 0) {
    std::perror("getkey: can't change original settings");
    return -1;
  }
  // The prompt is shown only now that what is typed in answer will be neither echoed nor dropped.
  std::fflush(stdout);
  const int key = ReadInputByte();
  if (Apply(terminal.saved, TCSAFLUSH) != 0) {
    std::perror("getkey: can't reset original settings");
    return -1;
  }
  return key;
}

void DiscardTypedAhead() {
  if (isatty(STDIN_FILENO)) __fpurge(stdin);
}

void DiscardWaitingKeys() { tcflush(STDIN_FILENO, TCIFLUSH); }

int OSD_ClearScreen() { return RunProgram(Program::kClear).value_or(-1); }

}  // namespace kavu
