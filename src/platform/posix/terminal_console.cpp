// The real console: POSIX terminal modes, escape sequences, poll and a steady
// clock. Nothing else in the game touches the terminal.
#include "platform/posix/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "console/escapes.h"

namespace tallowmere {
namespace {

constexpr long NANOS_PER_MS = 1'000'000;
constexpr long NANOS_PER_SECOND = 1'000'000'000;

// The signals that end the game from outside, on each of which the terminal
// is put back before the game dies of it, and Ctrl-Z's stop.
constexpr std::array<int, 5> HANDLED_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// What the signal path needs to put the terminal back. Written before the
// change it guards, so a signal in between still finds it.
termios originalModes{};
volatile std::sig_atomic_t haveOriginalModes = 0;
volatile std::sig_atomic_t modesChanged = 0;
volatile std::sig_atomic_t coloursChanged = 0;
std::array<struct sigaction, HANDLED_SIGNALS.size()> previousActions{};
std::array<bool, HANDLED_SIGNALS.size()> handlerInstalled{};

// Writes all of `size` bytes, or gives up quietly on a real error: a console
// that cannot be written to must not stop the game.
void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN) {
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void onEndingSignal(int signal) {
  const int savedErrno = errno;
  restoreTerminal();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered as soon as this handler returns
  errno = savedErrno;
}

// Ctrl-Z: hand the shell back its own colours and modes while the game is
// stopped, and take the game's colours up again when it is continued.
void onStopSignal(int signal) {
  const int savedErrno = errno;
  const bool coloured = coloursChanged != 0;
  restoreTerminal();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  struct sigaction ours {};
  sigaction(signal, &fallback, &ours);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, signal);
  sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
  raise(signal);  // stops here until the shell continues the game
  sigaction(signal, &ours, nullptr);
  if (coloured) {
    coloursChanged = 1;
    writeAll(STDOUT_FILENO, escapes::GAME_TEXT_COLOURS.data(), escapes::GAME_TEXT_COLOURS.size());
  }
  errno = savedErrno;
}

void installSignalHandlers() {
  for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
    const int signal = HANDLED_SIGNALS[i];
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    // A signal the parent chose to ignore stays ignored (nohup, for one).
    if (current.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = signal == SIGTSTP ? onStopSignal : onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : HANDLED_SIGNALS) {
      sigaddset(&action.sa_mask, other);
    }
    sigaction(signal, &action, &previousActions[i]);
    handlerInstalled[i] = true;
  }
}

void removeSignalHandlers() {
  for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
    if (handlerInstalled[i]) {
      sigaction(HANDLED_SIGNALS[i], &previousActions[i], nullptr);
      handlerInstalled[i] = false;
    }
  }
}

timespec now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

long long toNanos(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * NANOS_PER_SECOND + t.tv_nsec;
}

timespec fromNanos(long long nanos) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(nanos / NANOS_PER_SECOND);
  t.tv_nsec = static_cast<long>(nanos % NANOS_PER_SECOND);
  return t;
}

}  // namespace

void restoreTerminal() {
  if (coloursChanged != 0) {
    coloursChanged = 0;
    writeAll(STDOUT_FILENO, escapes::RESET_COLOURS.data(), escapes::RESET_COLOURS.size());
  }
  if (modesChanged != 0 && haveOriginalModes != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &originalModes);
    modesChanged = 0;
  }
}

TerminalConsole::TerminalConsole(Pacing pacing)
    : pacing_(pacing),
      outputIsTerminal_(isatty(STDOUT_FILENO) != 0),
      inputIsTerminal_(isatty(STDIN_FILENO) != 0) {
  if (inputIsTerminal_) {
    inputIsTerminal_ = tcgetattr(STDIN_FILENO, &originalModes) == 0;
    haveOriginalModes = inputIsTerminal_ ? 1 : 0;
  }
  static const bool registered = std::atexit(restoreTerminal) == 0;
  static_cast<void>(registered);
  installSignalHandlers();
}

TerminalConsole::~TerminalConsole() {
  flushClear();
  restoreTerminal();
  removeSignalHandlers();
}

void TerminalConsole::write(std::string_view text) {
  if (!clearPending_) {
    writeAll(STDOUT_FILENO, text.data(), text.size());
    return;
  }
  // The clear and what follows it go out together, so a title frame
  // replaces the one before in a single write.
  std::string withClear(escapes::CLEAR_SCREEN);
  withClear += text;
  clearPending_ = false;
  writeAll(STDOUT_FILENO, withClear.data(), withClear.size());
}

void TerminalConsole::writePaced(char c, int delayMs) {
  write(std::string_view(&c, 1));
  sleep(delayMs);
}

void TerminalConsole::clear() {
  // Held back until the next write, pause or read, whichever comes first:
  // the player sees the same screen at every moment the game waits.
  clearPending_ = outputIsTerminal_;
}

void TerminalConsole::flushClear() {
  if (clearPending_) {
    write({});
  }
}

void TerminalConsole::setColours() {
  if (outputIsTerminal_) {
    coloursChanged = 1;
    write(escapes::GAME_COLOURS);
  }
}

void TerminalConsole::sleep(int ms) {
  flushClear();
  if (pacing_ == Pacing::REAL_TIME && ms > 0) {
    pauseUntilNextDeadline(ms);
  }
}

void TerminalConsole::pauseUntilNextDeadline(int ms) {
  const long long pause = static_cast<long long>(ms) * NANOS_PER_MS;
  const long long current = toNanos(now());
  long long deadline = toNanos(deadline_);
  // Far behind (the game was stopped, or the terminal held its output): start
  // counting afresh rather than rush through the text to catch up.
  if (!deadlineValid_ || current - deadline > pause) {
    deadline = current;
  }
  deadline_ = fromNanos(deadline + pause);
  deadlineValid_ = true;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline_, nullptr) == EINTR) {
  }
}

int TerminalConsole::screenColumns() {
  // Asked anew each time: the player may resize the window at any moment.
  winsize size{};
  if (!outputIsTerminal_ || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
    return 0;
  }
  return size.ws_col;
}

bool TerminalConsole::echoesInput() {
  return inputIsTerminal_ && (originalModes.c_lflag & ECHO) != 0;
}

std::size_t TerminalConsole::readInput(char* buffer, std::size_t size) {
  flushClear();
  deadlineValid_ = false;  // the player takes their own time
  while (true) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN) {
      pollfd ready{STDIN_FILENO, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    return 0;  // a read that fails is the end of input
  }
}

bool TerminalConsole::pollKey() {
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  if (!inputIsTerminal_) {
    // A pipe or a file: waiting bytes, or the end of input, count as a key.
    return ::poll(&ready, 1, 0) > 0;
  }
  // In line mode a key counts only once Enter is pressed, so the test
  // switches line mode off for just as long as it takes to look.
  termios single = originalModes;
  single.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  single.c_cc[VMIN] = 1;
  single.c_cc[VTIME] = 0;
  modesChanged = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &single);
  const bool pressed = ::poll(&ready, 1, 0) > 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &originalModes);
  modesChanged = 0;
  return pressed;
}

}  // namespace tallowmere
