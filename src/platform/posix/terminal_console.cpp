// The real console: POSIX terminal modes, escape sequences, poll and a steady
// clock. Nothing else in the game touches the terminal.
#include "platform/posix/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/posix/write_all.h"
#include "terminal/escapes.h"
#include "terminal/terminal_screen.h"

namespace tallowmere {
namespace {

constexpr std::int64_t NANOS_PER_SECOND = 1'000'000'000;

// The signals on each of which the terminal is put back before the game
// dies of it: those that end the game from outside, then those of a crash,
// which must not leave the player in the game's screen and colours either;
// and Ctrl-Z's stop.
constexpr std::array<int, 10> HANDLED_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                                 SIGBUS, SIGFPE,  SIGILL, SIGABRT, SIGTSTP};

// Everything a signal handler needs to put the terminal back, in the one
// record a handler can reach. Each flag is set before the change it guards,
// so a signal in between still finds it. One TerminalConsole at a time owns
// it.
struct TerminalState {
  bool owned = false;
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  termios originalModes{};
  volatile std::sig_atomic_t haveOriginalModes = 0;
  volatile std::sig_atomic_t modesChanged = 0;
  volatile std::sig_atomic_t coloursChanged = 0;
  volatile std::sig_atomic_t onGameScreen = 0;
  // Set when the shell continues a game that waited for the foreground.
  volatile std::sig_atomic_t continued = 0;
  // Set by the stop handler once the shell continues the game after
  // Ctrl-Z, and by SIGWINCH's handler: the game takes the terminal back, or
  // draws the line being edited anew, in its own flow.
  volatile std::sig_atomic_t stopped = 0;
  volatile std::sig_atomic_t resized = 0;
  // Each of those handlers also writes a byte into this pipe, and a wait
  // for keys watches its other end beside the keyboard, so that it ends at
  // once; what happened while the game was busy elsewhere is still told at
  // its next write or wait.
  int wakeRead = -1;
  int wakeWrite = -1;
  struct sigaction previousResizeAction {};
  bool resizeHandlerInstalled = false;
  std::array<struct sigaction, HANDLED_SIGNALS.size()> previousActions{};
  std::array<bool, HANDLED_SIGNALS.size()> handlerInstalled{};

  // A crash by a stack overflow leaves no stack to restore the terminal on:
  // the handlers run on this one, unless something else (a sanitizer) has
  // given the game one already.
  std::array<char, std::size_t{64} * 1024> signalStack{};
  bool ownSignalStack = false;
};

// The one mutable global of the terminal: signal handlers reach it here.
TerminalState terminal;

// Wakes the game's wait for keys. A pipe that is full has woken it already.
void wakeTheGame() {
  const char news = 'w';
  const ssize_t written = ::write(terminal.wakeWrite, &news, 1);
  static_cast<void>(written);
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

// Ctrl-Z: the shell gets its own screen, colours and modes back while the
// game is stopped, by the same restore as every other way out; then the stop
// itself, with the default action. When the shell continues the game, the
// game is told, and takes the terminal back in its own flow.
void onStopSignal(int signal) {
  const int savedErrno = errno;
  restoreTerminal();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  struct sigaction own {};
  sigaction(signal, &fallback, &own);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);  // stops here until the shell continues the game
  sigaction(signal, &own, nullptr);
  terminal.stopped = 1;
  wakeTheGame();
  errno = savedErrno;
}

// The window changed its size.
void onWindowChanged(int /*signal*/) {
  const int savedErrno = errno;
  terminal.resized = 1;
  wakeTheGame();
  errno = savedErrno;
}

void openWakePipe() {
  int ends[2] = {-1, -1};
  if (pipe(ends) != 0) {
    return;
  }
  for (const int end : ends) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  terminal.wakeRead = ends[0];
  terminal.wakeWrite = ends[1];
}

void closeWakePipe() {
  if (terminal.wakeRead >= 0) {
    close(terminal.wakeRead);
    close(terminal.wakeWrite);
    terminal.wakeRead = -1;
    terminal.wakeWrite = -1;
  }
}

// Takes the news the pipe holds; what it was is in the flags.
void drainWakePipe() {
  std::array<char, 64> news{};
  while (::read(terminal.wakeRead, news.data(), news.size()) > 0) {
  }
}

// Only where the game edits the lines: elsewhere the terminal shows the line
// the player types, and follows its window by itself. A SIGWINCH the parent
// chose to ignore stays ignored, and the line keeps its width then.
void listenForResizes() {
  struct sigaction current {};
  sigaction(SIGWINCH, nullptr, &current);
  if (current.sa_handler == SIG_IGN || terminal.wakeRead < 0) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = onWindowChanged;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  terminal.resizeHandlerInstalled =
      sigaction(SIGWINCH, &action, &terminal.previousResizeAction) == 0;
}

void stopListeningForResizes() {
  if (terminal.resizeHandlerInstalled) {
    sigaction(SIGWINCH, &terminal.previousResizeAction, nullptr);
    terminal.resizeHandlerInstalled = false;
  }
}

void installSignalHandlers() {
  stack_t given{};
  if (sigaltstack(nullptr, &given) == 0 && (given.ss_flags & SS_DISABLE) != 0) {
    stack_t own{};
    own.ss_sp = terminal.signalStack.data();
    own.ss_size = terminal.signalStack.size();
    terminal.ownSignalStack = sigaltstack(&own, nullptr) == 0;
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
    sigaction(signal, &action, &terminal.previousActions[i]);
    terminal.handlerInstalled[i] = true;
  }
}

void removeSignalHandlers() {
  for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
    if (terminal.handlerInstalled[i]) {
      sigaction(HANDLED_SIGNALS[i], &terminal.previousActions[i], nullptr);
      terminal.handlerInstalled[i] = false;
    }
  }
  if (terminal.ownSignalStack) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    terminal.ownSignalStack = false;
  }
}

void onContinued(int /*signal*/) {
  terminal.continued = 1;
}

// Waits, stopped, until the game's process group has the terminal: a game
// started in the background (with &) changes nothing on it, not even its
// screen, until the shell brings it to the foreground (fg). A stop signal
// to the group is what the shell itself expects of a background job that
// wants its terminal. A group that no shell watches any more is not
// stopped by it: the game then goes on as it always did.
void waitForForeground(int fd) {
  struct sigaction continued {};
  continued.sa_handler = onContinued;
  sigemptyset(&continued.sa_mask);
  struct sigaction previous {};
  sigaction(SIGCONT, &continued, &previous);
  while (true) {
    const pid_t foreground = tcgetpgrp(fd);
    if (foreground < 0 || foreground == getpgrp()) {
      break;
    }
    struct sigaction stop {};
    sigaction(SIGTTOU, nullptr, &stop);
    if (stop.sa_handler == SIG_IGN) {
      break;  // told to go on in the background regardless
    }
    terminal.continued = 0;
    kill(-getpgrp(), SIGTTOU);
    if (terminal.continued == 0) {
      break;
    }
  }
  sigaction(SIGCONT, &previous, nullptr);
}

}  // namespace

std::int64_t TerminalConsole::PauseClock::nowNs() {
  if (!real_) {
    return 0;
  }
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * NANOS_PER_SECOND + t.tv_nsec;
}

// A relative sleep for what is left, again until the deadline is reached: a
// wake-up that comes early (a signal) sleeps on, and one that comes late is
// made up by the next pause, which aims at its own deadline. (Sleeping until
// an absolute time on this clock is not offered everywhere.) A pause that
// Ctrl-Z and fg cut short has the game take its terminal back before it
// sleeps on.
void TerminalConsole::PauseClock::sleepUntilNs(std::int64_t deadlineNs) {
  if (!real_) {
    return;
  }
  for (std::int64_t left = deadlineNs - nowNs(); left > 0; left = deadlineNs - nowNs()) {
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(left / NANOS_PER_SECOND);
    wait.tv_nsec = static_cast<long>(left % NANOS_PER_SECOND);
    nanosleep(&wait, nullptr);
    if (terminal.stopped != 0) {
      console_.takeTerminalBack();
    }
  }
}

void restoreTerminal() {
  const ScreenUndo undo(terminal.coloursChanged != 0, terminal.onGameScreen != 0);
  terminal.coloursChanged = 0;
  terminal.onGameScreen = 0;
  writeAll(terminal.output, undo.bytes());
  if (terminal.modesChanged != 0 && terminal.haveOriginalModes != 0) {
    tcsetattr(terminal.input, TCSANOW, &terminal.originalModes);
    terminal.modesChanged = 0;
  }
}

TerminalConsole::TerminalConsole(Pacing pacing, bool plain)
    : clock_(*this, pacing == Pacing::REAL_TIME),
      input_(STDIN_FILENO),
      output_(STDOUT_FILENO),
      outputIsTerminal_(isatty(output_) != 0),
      inputIsTerminal_(isatty(input_) != 0) {
  if (terminal.owned) {
    // Two owners of the one terminal would each put back what the other
    // changed: a fault of the program, never of the player.
    static constexpr std::string_view TWICE = "tallowmere: the terminal has an owner already\n";
    writeAll(STDERR_FILENO, TWICE);
    std::abort();
  }
  terminal.owned = true;
  const OutputKind output = terminalOutputKind(outputIsTerminal_, std::getenv("TERM"));
  screen_ = decideTerminalScreen(output, std::getenv("NO_COLOR"), plain);
  rows_ = TerminalRows(screen_.clears);
  if (outputIsTerminal_) {
    waitForForeground(output_);
  } else if (inputIsTerminal_) {
    waitForForeground(input_);
  }
  if (inputIsTerminal_) {
    inputIsTerminal_ = tcgetattr(input_, &terminal.originalModes) == 0;
    terminal.haveOriginalModes = inputIsTerminal_ ? 1 : 0;
  }
  terminal.input = input_;
  terminal.output = output_;
  if (outputIsTerminal_ || inputIsTerminal_) {
    openWakePipe();
  }
  static const bool registered = std::atexit(restoreTerminal) == 0;
  static_cast<void>(registered);
  installSignalHandlers();
  if (screen_.features.ownScreen) {
    terminal.onGameScreen = 1;
    writeAll(output_, escapes::ENTER_GAME_SCREEN);
  }
  // The game edits the lines itself where it can move the cursor on the
  // screen the keys are typed on. Ctrl-C and Ctrl-Z stay the terminal's;
  // Enter still arrives as a newline. A terminal that could not be set
  // keeps its line mode.
  if (inputIsTerminal_ && screen_.editsLines) {
    gameModes_ = terminal.originalModes;
    gameModes_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    gameModes_.c_cc[VMIN] = 1;
    gameModes_.c_cc[VTIME] = 0;
    terminal.modesChanged = 1;
    editingLines_ = tcsetattr(input_, TCSANOW, &gameModes_) == 0;
  }
  if (editingLines_) {
    listenForResizes();
  }
}

TerminalConsole::~TerminalConsole() {
  restoreTerminal();
  stopListeningForResizes();
  removeSignalHandlers();
  closeWakePipe();
  terminal.owned = false;
}

void TerminalConsole::takeTerminalBack() {
  terminal.stopped = 0;
  // Continued in the background (bg): the shell owns the terminal, so the
  // game stops again, as a background job that wants the terminal does,
  // before it would take the screen from the shell.
  waitForForeground(output_);
  if (editingLines_) {
    terminal.modesChanged = 1;
    tcsetattr(input_, TCSANOW, &gameModes_);
  }
  if (!screen_.features.ownScreen) {
    return;
  }
  // The game's screen, in its colours, everything it showed since its last
  // clear, and the line being edited drawn anew after its prompt, in one
  // write.
  std::string bytes(escapes::ENTER_GAME_SCREEN);
  bytes += coloursSet_ ? escapes::GAME_COLOURS : escapes::CLEAR_SCREEN;
  bytes += shownSinceClear_;
  bytes += lines_.drawAgain();
  terminal.onGameScreen = 1;
  terminal.coloursChanged = coloursSet_ ? 1 : 0;
  writeAll(output_, bytes);
}

void TerminalConsole::put(std::string_view bytes) {
  while (!bytes.empty()) {
    // Stopped and continued meanwhile: the screen is drawn again whole, and
    // with it what was still to be written.
    if (terminal.stopped != 0) {
      takeTerminalBack();
      if (screen_.features.ownScreen) {
        return;
      }
    }
    const ssize_t written = ::write(output_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN) {
        pollfd ready{output_, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TerminalConsole::keep(std::string_view bytes, bool fresh) {
  // The game's screen alone is drawn again after Ctrl-Z; a window shows far
  // less than this, and past it the oldest half goes, from a line's start.
  constexpr std::size_t MOST_KEPT = std::size_t{64} * 1024;
  if (!screen_.features.ownScreen) {
    return;
  }
  if (fresh) {
    shownSinceClear_.clear();
  }
  shownSinceClear_ += bytes;
  if (shownSinceClear_.size() > MOST_KEPT) {
    const std::size_t lineStart = shownSinceClear_.find('\n', shownSinceClear_.size() / 2);
    shownSinceClear_.erase(
        0, lineStart == std::string::npos ? shownSinceClear_.size() / 2 : lineStart + 1);
  }
}

ScreenFeatures TerminalConsole::features() {
  return screen_.features;
}

void TerminalConsole::show(std::span<const Shown> shown) {
  // The bytes, and where in them the last fresh screen begins: what the
  // screen shows from there is what Ctrl-Z's return draws again.
  std::string bytes;
  std::size_t freshFrom = 0;
  bool fresh = false;
  for (const Shown& value : shown) {
    if (value.what == Show::NOTICE_ASIDE) {
      // The output takes the story alone; standard error is where the
      // player sees what went wrong.
      std::string line(value.text);
      line += '\n';
      writeAll(STDERR_FILENO, line);
      continue;
    }
    bytes += rows_.bytes(std::span<const Shown>(&value, 1));
    if (startsFreshScreen(value)) {
      fresh = true;
      freshFrom = bytes.size();
    }
    // The colours are put back on the way out once the game has set them.
    if (value.what == Show::GAME_COLOURS) {
      coloursSet_ = true;
      terminal.coloursChanged = 1;
    }
  }
  keep(std::string_view(bytes).substr(freshFrom), fresh);
  put(bytes);
}

void TerminalConsole::draw(std::string_view echo) {
  put(echo);
}

WrappedText TerminalConsole::layOut(const WrappedText& text, bool afterClear) {
  return rows_.layOut(text, columns(), afterClear);
}

int TerminalConsole::columns() {
  // Asked anew each time: the player may resize the window at any moment.
  winsize size{};
  if (!outputIsTerminal_ || ioctl(output_, TIOCGWINSZ, &size) != 0) {
    return 0;
  }
  return size.ws_col;
}

bool TerminalConsole::echoesInput() const {
  return inputIsTerminal_ && !editingLines_ && (terminal.originalModes.c_lflag & ECHO) != 0;
}

std::string TerminalConsole::readInput() {
  // A terminal's end-of-input key ends it once; the next read would wait
  // for more.
  if (inputEnded_) {
    return {};
  }
  if (editingLines_) {
    std::string line = lines_.readLine(*this, rows_.row());
    inputEnded_ = line.empty();
    // The screen keeps the line as it was entered, as a terminal in line
    // mode shows it: the editor's drawing of it was for the window then.
    keep(line, false);
    return line;
  }
  std::string chunk = waitForKeys().keys;
  inputEnded_ = chunk.empty();
  if (echoesInput()) {
    // The terminal showed the line as the player typed it, and the Enter
    // that ended it took the cursor to the start of the next row; the line
    // is part of the screen to draw again after Ctrl-Z. (A stop in the
    // instant between the read and this leaves only the player's own line
    // out.)
    rows_.echoed(chunk, columns());
    keep(chunk, false);
  }
  return chunk;
}

KeyTerminal::Keys TerminalConsole::waitForKeys() {
  // Reads ask for this much at a time; a terminal in line mode hands over
  // one line per read anyway.
  std::array<char, 4096> buffer{};
  while (true) {
    if (terminal.stopped != 0) {
      takeTerminalBack();
    }
    if (terminal.resized != 0) {
      terminal.resized = 0;
      return {Arrival::WINDOW_CHANGED, {}};
    }
    if (terminal.wakeRead >= 0) {
      // The keys and the news are waited for together. A resize comes
      // first, so that the keys after it are shown at the window's new width.
      std::array<pollfd, 2> ready = {pollfd{input_, POLLIN, 0},
                                     pollfd{terminal.wakeRead, POLLIN, 0}};
      if (::poll(ready.data(), ready.size(), -1) < 0 && errno == EINTR) {
        continue;
      }
      if ((ready[1].revents & POLLIN) != 0) {
        drainWakePipe();
        continue;
      }
    }
    const ssize_t got = ::read(input_, buffer.data(), buffer.size());
    if (got > 0) {
      return {Arrival::KEYS, std::string(buffer.data(), static_cast<std::size_t>(got))};
    }
    if (got == 0) {
      return {};
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN) {
      // Waited for at the top, with the news, where it is watched.
      if (terminal.wakeRead < 0) {
        pollfd ready{input_, POLLIN, 0};
        ::poll(&ready, 1, -1);
      }
      continue;
    }
    return {};  // a read that fails is the end of input
  }
}

bool TerminalConsole::keyWaiting() {
  if (lines_.keysHeld()) {
    return true;
  }
  pollfd ready{input_, POLLIN, 0};
  if (!inputIsTerminal_ || editingLines_) {
    // A pipe or a file: waiting bytes, or the end of input, count as a key;
    // so does every key on a terminal that hands them over as pressed.
    return ::poll(&ready, 1, 0) > 0;
  }
  // In line mode a key counts only once Enter is pressed, so the test
  // switches line mode off for just as long as it takes to look.
  termios single = terminal.originalModes;
  single.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  single.c_cc[VMIN] = 1;
  single.c_cc[VTIME] = 0;
  terminal.modesChanged = 1;
  tcsetattr(input_, TCSANOW, &single);
  const bool pressed = ::poll(&ready, 1, 0) > 0;
  tcsetattr(input_, TCSANOW, &terminal.originalModes);
  terminal.modesChanged = 0;
  return pressed;
}

}  // namespace tallowmere
