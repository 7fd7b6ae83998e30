// The real console on Windows: standard input and output of a console
// window, a pipe or a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/pause_deadlines.h"
#include "terminal/terminal_screen.h"

namespace tallowmere {

// What --help says of the game in a console window: how it is left, and
// what of the environment it reads.
inline constexpr std::string_view CONSOLE_HELP =
    "In a console window the game plays on a screen of its own. Ctrl-Z and then\n"
    "Enter at a prompt ends the game there with nothing more saved; Ctrl-C, or\n"
    "closing the window, ends it at once. Either way the console's screen,\n"
    "colours and modes come back as they were.\n"
    "\n"
    "Environment:\n"
    "  NO_COLOR   when set and not empty, the game uses no colours\n"
    "\n";

// The performance counter, and sleeps on a high-resolution waitable timer
// (or Sleep with a 1 ms timer period where there is none).
class WindowsClock final : public SteadyClock {
 public:
  explicit WindowsClock(Pacing pacing);
  ~WindowsClock() override;
  WindowsClock(const WindowsClock&) = delete;
  WindowsClock& operator=(const WindowsClock&) = delete;

  std::int64_t nowNs() override;
  void sleepUntilNs(std::int64_t deadlineNs) override;

 private:
  std::int64_t ticksPerSecond_ = 0;
  // The waitable timer the pauses sleep on, or null when this Windows has
  // no high-resolution timer and Sleep with a 1 ms timer period stands in.
  void* timer_ = nullptr;
  bool finePeriod_ = false;
};

// Whether the game's escape sequences go to the console. The game always
// offers them, and falls back to the console API where the console refuses
// them (an old one); a test can take the older consoles' path on a new one.
enum class ConsoleEscapes { WHERE_UNDERSTOOD, NEVER };

// Owns the console's state for as long as the game runs. It records the
// console's modes, colours and output code page once, and puts them back on
// every way out: when it ends, at exit, and on Ctrl-C, Ctrl-Break, closing
// the window, logging off and shutting down (after which Windows ends the
// game as usual, with the usual status).
class WindowsConsole final : public ConsoleBackend {
 public:
  // `plain`: plain lines only, for a screen reader or a log (see
  // decideTerminalScreen).
  explicit WindowsConsole(Pacing pacing = Pacing::REAL_TIME,
                          ConsoleEscapes escapes = ConsoleEscapes::WHERE_UNDERSTOOD,
                          bool plain = false);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  void show(std::span<const Shown> shown) override;
  SteadyClock& clock() override { return *clock_; }
  WrappedText layOut(const WrappedText& text, bool afterClear) override;
  // The console's own line input edits the lines, with its own history.
  std::string readInput() override;
  bool keyWaiting() override;
  ScreenFeatures features() override;

 private:
  // How many columns the window has right now (0: not a window).
  int columns();
  // Whether the console shows what the player types, as it is typed.
  bool echoesInput() const;

  WindowsClock realClock_;
  InstantClock instant_;
  SteadyClock* clock_;
  TerminalScreen screen_;
  TerminalRows rows_;
  bool inputEnded_ = false;
};

// Puts the console back as it was found. Safe to call any number of times,
// and from the console's control handler thread.
void restoreConsole();

}  // namespace tallowmere
