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
#include <cstring>
#include <ctime>
#include <string>

#include "console/escapes.h"

namespace tallowmere {
namespace {

constexpr std::int64_t NANOS_PER_SECOND = 1'000'000'000;

// The signals on each of which the terminal is put back before the game
// dies of it: those that end the game from outside, then those of a crash,
// which must not leave the player in the game's screen and colours either;
// and Ctrl-Z's stop.
constexpr std::array<int, 10> HANDLED_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                                 SIGBUS, SIGFPE,  SIGILL, SIGABRT, SIGTSTP};

// A crash by a stack overflow leaves no stack to restore the terminal on:
// the handlers run on this one, unless something else (a sanitizer) has
// given the game one already.
std::array<char, std::size_t{64} * 1024> signalStack{};
bool ownSignalStack = false;

// What the signal path needs to put the terminal back, and to show the
// game's screen again after Ctrl-Z. Each flag is set before the change it
// guards, so a signal in between still finds it.
termios originalModes{};
volatile std::sig_atomic_t haveOriginalModes = 0;
volatile std::sig_atomic_t modesChanged = 0;
// The modes the game plays in when it edits the lines itself: each key is
// handed over as it is pressed, and nothing is echoed by the terminal.
termios gameModes{};
volatile std::sig_atomic_t editingLines = 0;
volatile std::sig_atomic_t coloursChanged = 0;
volatile std::sig_atomic_t onGameScreen = 0;
int screenInput = STDIN_FILENO;
int screenOutput = STDOUT_FILENO;
std::array<struct sigaction, HANDLED_SIGNALS.size()> previousActions{};
std::array<bool, HANDLED_SIGNALS.size()> handlerInstalled{};

// What the game's screen shows: everything written since its last clear,
// with the player's echoed lines, so that a game continued after Ctrl-Z can
// draw it again.
//
// The stop handler runs on the game's own thread, in the middle of whatever
// the game was doing, so it may neither allocate nor look at a std::string
// the game could be changing at that instant. The record is therefore a
// fixed array with a length, and the game changes it only with SIGTSTP
// blocked, together with the write that puts the same bytes on the screen
// (StopHeldBack below). A stop thus comes either before a write, with the
// record and the screen both without it, or after, with both holding it:
// the handler always finds a whole record that matches what the player saw,
// and never draws a line twice or loses one. The price is that Ctrl-Z waits
// for the write under way to finish, which is at once unless the terminal
// holds the game's output (Ctrl-S), in which case it waits for Ctrl-Q.
//
// A window shows far less than this; past it, only the newest half is kept,
// from the start of a line.
std::array<char, std::size_t{32} * 1024> shownText{};
volatile std::sig_atomic_t shownLength = 0;

void remember(std::string_view text) {
  if (text.empty()) {
    return;
  }
  auto length = static_cast<std::size_t>(shownLength);
  if (length + text.size() > shownText.size()) {
    const std::size_t keep = shownText.size() / 2;
    if (text.size() >= keep) {
      text = text.substr(text.size() - keep);
      length = 0;
    } else {
      std::size_t from = length + text.size() - keep;
      const void* lineEnd = std::memchr(shownText.data() + from, '\n', length - from);
      if (lineEnd != nullptr) {
        from = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - shownText.data()) + 1;
      }
      std::memmove(shownText.data(), shownText.data() + from, length - from);
      length -= from;
    }
  }
  std::memcpy(shownText.data() + length, text.data(), text.size());
  shownLength = static_cast<std::sig_atomic_t>(length + text.size());
}

// Holds Ctrl-Z back for as long as it lives, when asked to.
class StopHeldBack {
 public:
  explicit StopHeldBack(bool hold) : held_(hold) {
    if (held_) {
      sigset_t stop;
      sigemptyset(&stop);
      sigaddset(&stop, SIGTSTP);
      sigprocmask(SIG_BLOCK, &stop, &previous_);
    }
  }
  ~StopHeldBack() {
    if (held_) {
      sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }
  }
  StopHeldBack(const StopHeldBack&) = delete;
  StopHeldBack& operator=(const StopHeldBack&) = delete;

 private:
  bool held_;
  sigset_t previous_{};
};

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

void writeAll(int fd, std::string_view text) {
  writeAll(fd, text.data(), text.size());
}

void raiseWithDefaultAction(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  struct sigaction previous {};
  sigaction(signal, &fallback, &previous);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);  // a stop signal stops here until the shell continues the game
  sigaction(signal, &previous, nullptr);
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

// Ctrl-Z: hand the shell back its own screen, colours and modes while the
// game is stopped; when it is continued, take its screen, modes and colours
// up again and draw what the screen showed (the line being edited included,
// as its echo was written).
void onStopSignal(int signal) {
  const int savedErrno = errno;
  const bool coloured = coloursChanged != 0;
  const bool ownScreen = onGameScreen != 0;
  restoreTerminal();
  raiseWithDefaultAction(signal);
  // Continued in the background (bg): the shell owns the terminal, so the
  // game stops again, as a background job that wants the terminal does,
  // before it would take the screen from the shell. Only once: a game left
  // without its shell is not stopped any more, and must not spin here.
  const pid_t foreground = tcgetpgrp(screenOutput);
  if (ownScreen && foreground >= 0 && foreground != getpgrp()) {
    raiseWithDefaultAction(SIGTTOU);
  }
  if (ownScreen) {
    onGameScreen = 1;
    writeAll(screenOutput, escapes::ENTER_GAME_SCREEN);
  }
  if (editingLines != 0) {
    modesChanged = 1;
    tcsetattr(screenInput, TCSANOW, &gameModes);
  }
  if (coloured) {
    coloursChanged = 1;
    writeAll(screenOutput, escapes::GAME_COLOURS);
  } else if (ownScreen) {
    writeAll(screenOutput, escapes::CLEAR_SCREEN);
  }
  if (ownScreen) {
    writeAll(screenOutput, shownText.data(), static_cast<std::size_t>(shownLength));
  }
  errno = savedErrno;
}

void installSignalHandlers() {
  stack_t given{};
  if (sigaltstack(nullptr, &given) == 0 && (given.ss_flags & SS_DISABLE) != 0) {
    stack_t own{};
    own.ss_sp = signalStack.data();
    own.ss_size = signalStack.size();
    ownSignalStack = sigaltstack(&own, nullptr) == 0;
  }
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
    action.sa_flags = SA_ONSTACK;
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
  if (ownSignalStack) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    ownSignalStack = false;
  }
}

// The system's steady clock, sleeping for real.
class MonotonicClock final : public SteadyClock {
 public:
  std::int64_t nowNs() override {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * NANOS_PER_SECOND + t.tv_nsec;
  }
  void sleepUntilNs(std::int64_t deadlineNs) override {
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(deadlineNs / NANOS_PER_SECOND);
    deadline.tv_nsec = static_cast<long>(deadlineNs % NANOS_PER_SECOND);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
  }
};

SteadyClock& monotonicClock() {
  static MonotonicClock clock;
  return clock;
}

bool isSet(const char* value) {
  return value != nullptr && value[0] != '\0';
}

}  // namespace

int screenFeatures(bool outputIsTerminal, const char* term, const char* noColor) {
  if (!outputIsTerminal || !isSet(term) || std::strcmp(term, "dumb") == 0) {
    return 0;
  }
  return isSet(noColor) ? SCREEN_ESCAPES : SCREEN_ESCAPES | SCREEN_COLOURS;
}

void restoreTerminal() {
  // Colours first, while still on the game's screen, then the shell's
  // screen; in one write, so nothing can come between the two.
  std::array<char, escapes::RESET_COLOURS.size() + escapes::LEAVE_GAME_SCREEN.size()> undo{};
  std::size_t size = 0;
  if (coloursChanged != 0) {
    coloursChanged = 0;
    std::memcpy(undo.data(), escapes::RESET_COLOURS.data(), escapes::RESET_COLOURS.size());
    size += escapes::RESET_COLOURS.size();
  }
  if (onGameScreen != 0) {
    onGameScreen = 0;
    std::memcpy(undo.data() + size, escapes::LEAVE_GAME_SCREEN.data(),
                escapes::LEAVE_GAME_SCREEN.size());
    size += escapes::LEAVE_GAME_SCREEN.size();
  }
  writeAll(screenOutput, undo.data(), size);
  if (modesChanged != 0 && haveOriginalModes != 0) {
    tcsetattr(screenInput, TCSANOW, &originalModes);
    modesChanged = 0;
  }
}

TerminalConsole::TerminalConsole(Pacing pacing)
    : clock_(pacing == Pacing::REAL_TIME ? &monotonicClock() : &instant_),
      input_(STDIN_FILENO),
      output_(STDOUT_FILENO),
      outputIsTerminal_(isatty(output_) != 0),
      features_(screenFeatures(outputIsTerminal_, std::getenv("TERM"), std::getenv("NO_COLOR"))),
      inputIsTerminal_(isatty(input_) != 0) {
  if (inputIsTerminal_) {
    inputIsTerminal_ = tcgetattr(input_, &originalModes) == 0;
    haveOriginalModes = inputIsTerminal_ ? 1 : 0;
  }
  screenInput = input_;
  screenOutput = output_;
  shownLength = 0;
  static const bool registered = std::atexit(restoreTerminal) == 0;
  static_cast<void>(registered);
  installSignalHandlers();
  if ((features_ & SCREEN_ESCAPES) != 0) {
    onGameScreen = 1;
    writeAll(output_, escapes::ENTER_GAME_SCREEN);
  }
  // The game edits the lines itself where it can move the cursor on the
  // screen the keys are typed on. Ctrl-C and Ctrl-Z stay the terminal's;
  // Enter still arrives as a newline. A terminal that could not be set
  // keeps its line mode.
  if (inputIsTerminal_ && (features_ & SCREEN_ESCAPES) != 0) {
    gameModes = originalModes;
    gameModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    gameModes.c_cc[VMIN] = 1;
    gameModes.c_cc[VTIME] = 0;
    modesChanged = 1;
    editingLines = tcsetattr(input_, TCSANOW, &gameModes) == 0 ? 1 : 0;
  } else {
    editingLines = 0;
  }
}

TerminalConsole::~TerminalConsole() {
  restoreTerminal();
  removeSignalHandlers();
}

ScreenFeatures TerminalConsole::features() {
  return {(features_ & SCREEN_ESCAPES) != 0, (features_ & SCREEN_COLOURS) != 0};
}

void TerminalConsole::write(std::string_view bytes, std::size_t freshScreenBytes) {
  // The colours are put back on the way out once the game has set them.
  if (bytes.substr(0, freshScreenBytes) == escapes::GAME_COLOURS) {
    coloursChanged = 1;
  }
  const bool recording = onGameScreen != 0;
  const StopHeldBack held(recording);
  if (recording) {
    if (freshScreenBytes > 0) {
      shownLength = 0;
    }
    remember(bytes.substr(freshScreenBytes));
  }
  writeAll(output_, bytes);
}

int TerminalConsole::screenColumns() {
  // Asked anew each time: the player may resize the window at any moment.
  winsize size{};
  if (!outputIsTerminal_ || ioctl(output_, TIOCGWINSZ, &size) != 0) {
    return 0;
  }
  return size.ws_col;
}

bool TerminalConsole::echoesInput() {
  return inputIsTerminal_ && editingLines == 0 && (originalModes.c_lflag & ECHO) != 0;
}

LineInput TerminalConsole::lineInput() {
  return editingLines != 0 ? LineInput::EDITED : LineInput::CONSOLE;
}

std::size_t TerminalConsole::readInput(char* buffer, std::size_t size) {
  while (true) {
    const ssize_t got = ::read(input_, buffer, size);
    if (got > 0 && echoesInput()) {
      // The terminal has shown the line as it was typed: it is part of the
      // screen to draw again after Ctrl-Z. (A stop in the instant between
      // the read and this leaves only the player's own line out.)
      const StopHeldBack held(onGameScreen != 0);
      if (onGameScreen != 0) {
        remember(std::string_view(buffer, static_cast<std::size_t>(got)));
      }
    }
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN) {
      pollfd ready{input_, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    return 0;  // a read that fails is the end of input
  }
}

bool TerminalConsole::keyWaiting() {
  pollfd ready{input_, POLLIN, 0};
  if (!inputIsTerminal_ || editingLines != 0) {
    // A pipe or a file: waiting bytes, or the end of input, count as a key;
    // so does every key on a terminal that hands them over as pressed.
    return ::poll(&ready, 1, 0) > 0;
  }
  // In line mode a key counts only once Enter is pressed, so the test
  // switches line mode off for just as long as it takes to look.
  termios single = originalModes;
  single.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  single.c_cc[VMIN] = 1;
  single.c_cc[VTIME] = 0;
  modesChanged = 1;
  tcsetattr(input_, TCSANOW, &single);
  const bool pressed = ::poll(&ready, 1, 0) > 0;
  tcsetattr(input_, TCSANOW, &originalModes);
  modesChanged = 0;
  return pressed;
}

}  // namespace tallowmere
