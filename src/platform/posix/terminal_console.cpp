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
#include <cstring>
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

// Everything a signal handler needs to put the terminal back, and to show the
// game's screen again after Ctrl-Z, in the one record a handler can reach.
// Each flag is set before the change it guards, so a signal in between still
// finds it. One TerminalConsole at a time owns it.
struct TerminalState {
  bool owned = false;
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  termios originalModes{};
  volatile std::sig_atomic_t haveOriginalModes = 0;
  volatile std::sig_atomic_t modesChanged = 0;
  // The modes the game plays in when it edits the lines itself: each key is
  // handed over as it is pressed, and nothing is echoed by the terminal.
  termios gameModes{};
  volatile std::sig_atomic_t editingLines = 0;
  volatile std::sig_atomic_t coloursChanged = 0;
  volatile std::sig_atomic_t onGameScreen = 0;
  // Set when the shell continues a game that waited for the foreground.
  volatile std::sig_atomic_t continued = 0;
  // While the game edits the lines, SIGWINCH's handler writes a byte into
  // this pipe, and the wait for keys watches its other end beside the
  // keyboard: a resized window ends the wait at once, and one resized while
  // the game was busy elsewhere is still told at the next wait.
  int resizedRead = -1;
  int resizedWrite = -1;
  struct sigaction previousResizeAction {};
  bool resizeHandlerInstalled = false;
  std::array<struct sigaction, HANDLED_SIGNALS.size()> previousActions{};
  std::array<bool, HANDLED_SIGNALS.size()> handlerInstalled{};

  // A crash by a stack overflow leaves no stack to restore the terminal on:
  // the handlers run on this one, unless something else (a sanitizer) has
  // given the game one already.
  std::array<char, std::size_t{64} * 1024> signalStack{};
  bool ownSignalStack = false;

  // What the game's screen shows: everything written since its last clear,
  // with the player's echoed lines, so that a game continued after Ctrl-Z
  // can draw it again.
  //
  // The stop handler runs on the game's own thread, in the middle of
  // whatever the game was doing, so it may neither allocate nor look at a
  // std::string the game could be changing at that instant. The record is
  // therefore a fixed array with a length, and the game changes it only with
  // SIGTSTP blocked, together with the write that puts the same bytes on the
  // screen (StopHeldBack below). A stop thus comes either before a write,
  // with the record and the screen both without it, or after, with both
  // holding it: the handler always finds a whole record that matches what
  // the player saw, and never draws a line twice or loses one. The price is
  // that Ctrl-Z waits for the write under way to finish, which is at once
  // unless the terminal holds the game's output (Ctrl-S), in which case it
  // waits for Ctrl-Q.
  //
  // A window shows far less than this; past it, only the newest half is
  // kept, from the start of a line.
  std::array<char, std::size_t{32} * 1024> shownText{};
  volatile std::sig_atomic_t shownLength = 0;
};

// The one mutable global of the terminal: signal handlers reach it here.
TerminalState terminal;

void remember(std::string_view text) {
  if (text.empty()) {
    return;
  }
  auto length = static_cast<std::size_t>(terminal.shownLength);
  if (length + text.size() > terminal.shownText.size()) {
    const std::size_t keep = terminal.shownText.size() / 2;
    if (text.size() >= keep) {
      text = text.substr(text.size() - keep);
      length = 0;
    } else {
      std::size_t from = length + text.size() - keep;
      const void* lineEnd = std::memchr(terminal.shownText.data() + from, '\n', length - from);
      if (lineEnd != nullptr) {
        from = static_cast<std::size_t>(static_cast<const char*>(lineEnd) -
                                        terminal.shownText.data()) +
               1;
      }
      std::memmove(terminal.shownText.data(), terminal.shownText.data() + from, length - from);
      length -= from;
    }
  }
  std::memcpy(terminal.shownText.data() + length, text.data(), text.size());
  terminal.shownLength = static_cast<std::sig_atomic_t>(length + text.size());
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
  const bool coloured = terminal.coloursChanged != 0;
  const bool ownScreen = terminal.onGameScreen != 0;
  restoreTerminal();
  raiseWithDefaultAction(signal);
  // Continued in the background (bg): the shell owns the terminal, so the
  // game stops again, as a background job that wants the terminal does,
  // before it would take the screen from the shell. Only once: a game left
  // without its shell is not stopped any more, and must not spin here.
  const pid_t foreground = tcgetpgrp(terminal.output);
  if (ownScreen && foreground >= 0 && foreground != getpgrp()) {
    raiseWithDefaultAction(SIGTTOU);
  }
  if (ownScreen) {
    terminal.onGameScreen = 1;
    writeAll(terminal.output, escapes::ENTER_GAME_SCREEN);
  }
  if (terminal.editingLines != 0) {
    terminal.modesChanged = 1;
    tcsetattr(terminal.input, TCSANOW, &terminal.gameModes);
  }
  if (coloured) {
    terminal.coloursChanged = 1;
    writeAll(terminal.output, escapes::GAME_COLOURS);
  } else if (ownScreen) {
    writeAll(terminal.output, escapes::CLEAR_SCREEN);
  }
  if (ownScreen) {
    writeAll(terminal.output, std::string_view(terminal.shownText.data(),
                                               static_cast<std::size_t>(terminal.shownLength)));
  }
  errno = savedErrno;
}

// The window changed its size: the wait for keys is told. A pipe that is
// full has told it already.
void onWindowChanged(int /*signal*/) {
  const int savedErrno = errno;
  const char changed = 'w';
  const ssize_t written = ::write(terminal.resizedWrite, &changed, 1);
  static_cast<void>(written);
  errno = savedErrno;
}

// Only where the game edits the lines: elsewhere the terminal shows the line
// the player types, and follows its window by itself. A SIGWINCH the parent
// chose to ignore stays ignored, and the line keeps its width then.
void listenForResizes() {
  struct sigaction current {};
  sigaction(SIGWINCH, nullptr, &current);
  int ends[2] = {-1, -1};
  if (current.sa_handler == SIG_IGN || pipe(ends) != 0) {
    return;
  }
  for (const int end : ends) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  terminal.resizedRead = ends[0];
  terminal.resizedWrite = ends[1];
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
  if (terminal.resizedRead >= 0) {
    close(terminal.resizedRead);
    close(terminal.resizedWrite);
    terminal.resizedRead = -1;
    terminal.resizedWrite = -1;
  }
}

// Whether the window changed its size since the last look, taking the news.
bool windowChanged() {
  bool changed = false;
  std::array<char, 64> news{};
  while (::read(terminal.resizedRead, news.data(), news.size()) > 0) {
    changed = true;
  }
  return changed;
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

// The system's steady clock, sleeping for real.
class MonotonicClock final : public SteadyClock {
 public:
  std::int64_t nowNs() override {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * NANOS_PER_SECOND + t.tv_nsec;
  }
  // A relative sleep for what is left, again until the deadline is reached:
  // a wake-up that comes early (a signal) sleeps on, and one that comes late
  // is made up by the next pause, which aims at its own deadline. (Sleeping
  // until an absolute time on this clock is not offered everywhere.)
  void sleepUntilNs(std::int64_t deadlineNs) override {
    for (std::int64_t left = deadlineNs - nowNs(); left > 0; left = deadlineNs - nowNs()) {
      timespec wait{};
      wait.tv_sec = static_cast<time_t>(left / NANOS_PER_SECOND);
      wait.tv_nsec = static_cast<long>(left % NANOS_PER_SECOND);
      nanosleep(&wait, nullptr);
    }
  }
};

SteadyClock& monotonicClock() {
  static MonotonicClock clock;
  return clock;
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

void restoreTerminal() {
  // Colours first, while still on the game's screen, then the shell's
  // screen; in one write, so nothing can come between the two.
  std::array<char, escapes::RESET_COLOURS.size() + escapes::LEAVE_GAME_SCREEN.size()> undo{};
  std::size_t size = 0;
  if (terminal.coloursChanged != 0) {
    terminal.coloursChanged = 0;
    std::memcpy(undo.data(), escapes::RESET_COLOURS.data(), escapes::RESET_COLOURS.size());
    size += escapes::RESET_COLOURS.size();
  }
  if (terminal.onGameScreen != 0) {
    terminal.onGameScreen = 0;
    std::memcpy(undo.data() + size, escapes::LEAVE_GAME_SCREEN.data(),
                escapes::LEAVE_GAME_SCREEN.size());
    size += escapes::LEAVE_GAME_SCREEN.size();
  }
  writeAll(terminal.output, std::string_view(undo.data(), size));
  if (terminal.modesChanged != 0 && terminal.haveOriginalModes != 0) {
    tcsetattr(terminal.input, TCSANOW, &terminal.originalModes);
    terminal.modesChanged = 0;
  }
}

TerminalConsole::TerminalConsole(Pacing pacing, bool plain)
    : clock_(pacing == Pacing::REAL_TIME ? &monotonicClock() : &instant_),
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
  rows_ = TerminalRows(screen_.features.clears);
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
  terminal.shownLength = 0;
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
    terminal.gameModes = terminal.originalModes;
    terminal.gameModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    terminal.gameModes.c_cc[VMIN] = 1;
    terminal.gameModes.c_cc[VTIME] = 0;
    terminal.modesChanged = 1;
    terminal.editingLines = tcsetattr(input_, TCSANOW, &terminal.gameModes) == 0 ? 1 : 0;
  } else {
    terminal.editingLines = 0;
  }
  if (terminal.editingLines != 0) {
    listenForResizes();
  }
}

TerminalConsole::~TerminalConsole() {
  restoreTerminal();
  stopListeningForResizes();
  removeSignalHandlers();
  terminal.owned = false;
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
      terminal.coloursChanged = 1;
    }
  }
  if (bytes.empty()) {
    return;
  }
  const bool recording = terminal.onGameScreen != 0;
  const StopHeldBack held(recording);
  if (recording) {
    if (fresh) {
      terminal.shownLength = 0;
    }
    remember(std::string_view(bytes).substr(freshFrom));
  }
  writeAll(output_, bytes);
}

void TerminalConsole::draw(std::string_view echo) {
  const bool recording = terminal.onGameScreen != 0;
  const StopHeldBack held(recording);
  if (recording) {
    remember(echo);
  }
  writeAll(output_, echo);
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
  return inputIsTerminal_ && terminal.editingLines == 0 &&
         (terminal.originalModes.c_lflag & ECHO) != 0;
}

std::string TerminalConsole::readInput() {
  // A terminal's end-of-input key ends it once; the next read would wait
  // for more.
  if (inputEnded_) {
    return {};
  }
  if (terminal.editingLines != 0) {
    std::string line = lines_.readLine(*this, rows_.row());
    inputEnded_ = line.empty();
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
    const StopHeldBack held(terminal.onGameScreen != 0);
    if (terminal.onGameScreen != 0) {
      remember(chunk);
    }
  }
  return chunk;
}

KeyTerminal::Keys TerminalConsole::waitForKeys() {
  // Reads ask for this much at a time; a terminal in line mode hands over
  // one line per read anyway.
  std::array<char, 4096> buffer{};
  while (true) {
    if (terminal.resizedRead >= 0) {
      // The keys and the window are waited for together. A resize comes
      // first, so that the keys after it are shown at the window's new width.
      std::array<pollfd, 2> ready = {pollfd{input_, POLLIN, 0},
                                     pollfd{terminal.resizedRead, POLLIN, 0}};
      if (::poll(ready.data(), ready.size(), -1) < 0 && errno == EINTR) {
        continue;
      }
      if ((ready[1].revents & POLLIN) != 0 && windowChanged()) {
        return {Arrival::WINDOW_CHANGED, {}};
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
      // Waited for at the top, with the window, where it is watched.
      if (terminal.resizedRead < 0) {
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
  if (!inputIsTerminal_ || terminal.editingLines != 0) {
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
