// The real console: standard input and output of a POSIX terminal, a pipe or
// a file.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/pause_deadlines.h"
#include "terminal/line_editor.h"
#include "terminal/terminal_screen.h"

namespace tallowmere {

// What --help says of the game on a terminal: how it is left, and what of
// the environment it reads.
inline constexpr std::string_view TERMINAL_HELP =
    "On a terminal the game plays on a screen of its own. Ctrl-D at a prompt\n"
    "ends the game there with nothing more saved; Ctrl-C ends it at once. Either\n"
    "way the shell's screen comes back as it was. Ctrl-Z gives the shell its\n"
    "screen while the game is stopped; fg brings the game's screen back.\n"
    "\n"
    "Environment:\n"
    "  NO_COLOR   when set and not empty, the game uses no colours\n"
    "  TERM       when unset, empty or \"dumb\", the game sends no escape sequence\n"
    "             and draws the title once\n"
    "\n";

// Owns the terminal's state for as long as the game runs. On a terminal the
// game plays on a screen of its own (the alternate screen), so the shell's
// screen and scrollback come back untouched. It records the terminal's modes
// once, and puts modes, colours and the shell's screen back on every way out:
// when it ends, at exit, on SIGINT, SIGTERM, SIGHUP and SIGQUIT, and on a
// crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT); after which the signal is
// raised again, so the game dies of it as usual. While Ctrl-Z has the game
// stopped the shell gets its own screen and colours back by the same restore;
// when the game is continued, it takes its modes and screen back in its own
// flow, at its next write, pause or wait, and shows again what its screen
// showed, kept as an ordinary string. On
// a terminal that gets the escapes the game edits the lines itself: for the
// whole game the terminal hands over each key as it is pressed and echoes
// none (Ctrl-C and Ctrl-Z keep working), and takes these modes up again
// after Ctrl-Z; a wait for keys also ends when the window is resized
// (SIGWINCH), so that the line being typed is drawn anew for it.
class TerminalConsole final : public ConsoleBackend, private KeyTerminal {
 public:
  // The game's console: standard input and output, and the system's clock
  // (or, for the builds without pauses, a clock that never waits).
  // `plain`: plain lines only, for a screen reader, a braille display or a
  // log (see decideTerminalScreen). A game started in the background waits
  // here, stopped, until it is in the foreground, before it touches the
  // terminal at all.
  explicit TerminalConsole(Pacing pacing = Pacing::REAL_TIME, bool plain = false);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void show(std::span<const Shown> shown) override;
  SteadyClock& clock() override { return clock_; }
  WrappedText layOut(const WrappedText& text, bool afterClear) override;
  std::string readInput() override;
  bool keyWaiting() override;
  ScreenFeatures features() override;

 private:
  // The keys as pressed, where the game edits the lines.
  Keys waitForKeys() override;
  int columns() override;
  void draw(std::string_view echo) override;
  // Whether the terminal shows what the player types, as in line mode.
  bool echoesInput() const;
  // Writes to the terminal, taking it back first if Ctrl-Z stopped the game
  // and the shell has continued it.
  void put(std::string_view bytes);
  // Keeps what the game's screen shows (from a fresh screen on, `fresh`),
  // to draw it again after Ctrl-Z.
  void keep(std::string_view bytes, bool fresh);
  // After Ctrl-Z and fg: the game's modes, its screen and colours, and what
  // the screen showed, drawn again.
  void takeTerminalBack();

  // The system's steady clock, sleeping for real; or, for the builds
  // without pauses, a clock that never waits.
  class PauseClock final : public SteadyClock {
   public:
    PauseClock(TerminalConsole& console, bool real) : console_(console), real_(real) {}
    std::int64_t nowNs() override;
    void sleepUntilNs(std::int64_t deadlineNs) override;

   private:
    TerminalConsole& console_;
    bool real_;
  };

  PauseClock clock_;
  int input_;
  int output_;
  bool outputIsTerminal_;
  bool inputIsTerminal_;
  TerminalScreen screen_;
  // The modes the game plays in when it edits the lines itself: each key is
  // handed over as it is pressed, and nothing is echoed by the terminal.
  termios gameModes_{};
  bool editingLines_ = false;
  bool coloursSet_ = false;
  TerminalRows rows_;
  EditedLines lines_;
  bool inputEnded_ = false;
  // What the game's screen shows: everything written since its last clear,
  // with the player's lines as entered.
  std::string shownSinceClear_;
};

// Puts the terminal back as it was found. Safe to call any number of times,
// and from a signal handler.
void restoreTerminal();

}  // namespace tallowmere
