// A terminal's side of the game's values, once for every front end whose
// console is a terminal: the bytes each value is sent as, and what the game
// may send to a given output at all.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/plain_lines.h"
#include "console/shown.h"
#include "terminal/escapes.h"
#include "terminal/window_fit.h"

namespace tallowmere {

// The bytes a terminal is sent for `shown`: text as it is, a newline for
// either line end, a prompt, and the sequences of escapes.h for a clear and
// the game's colours. What a terminal does not show (the waits, the end of a
// passage, the player's input, which the terminal showed as it was typed)
// is sent as nothing, and so is a notice aside, which is no part of the
// output.
std::string_view terminalBytes(const Shown& shown);

// Whether `shown` leaves a fresh screen behind: what the screen showed
// before it is gone.
bool startsFreshScreen(const Shown& shown);

// How a terminal shows a clear.
enum class Clears {
  // It is never shown: the output is a pipe, a file or a dumb terminal,
  // which get the game's text alone.
  NOT_SHOWN,
  // The screen is cleared (on a terminal, the game's own screen).
  SCREEN,
  // As one empty line, for a player who reads plain lines in order.
  EMPTY_LINE,
};

// What a terminal has been shown, as far as laying out what comes next needs
// it: where the cursor stands on its row, and, for a player who reads plain
// lines, the plain lines so far. A front end whose console is a terminal
// keeps one, lays the game's texts out through it and writes the bytes it
// makes of each group of values.
class TerminalRows {
 public:
  explicit TerminalRows(Clears clears = Clears::SCREEN) : clears_(clears) {}

  // Lays `text` out for a window `width` columns wide (0: no known width,
  // the text stays as it is), from where the cursor stands, and moves the
  // cursor on over it: the text is shown next, as it is laid out.
  // `afterClear`: a clear not yet shown comes first.
  WrappedText layOut(const WrappedText& text, int width, bool afterClear);
  // The bytes for values shown together, in one write: text as laid out,
  // a newline for either line end, the sequences of escapes.h for a clear
  // and the game's colours; or, where a clear is an empty line, the plain
  // lines of them all (plain_lines.h).
  std::string bytes(std::span<const Shown> shown);
  // What the player typed, as the terminal itself showed it (its echo in
  // line mode, the Enter included).
  void echoed(std::string_view typed, int width);
  // Where the cursor stands: the line editor starts there, and tells where
  // its line left it.
  ScreenRow& row() { return row_; }

 private:
  void noteClear();

  Clears clears_;
  ScreenRow row_;
  // A clear was laid out after, and is still to be shown: the row was
  // started afresh then.
  bool clearNoted_ = false;
  PlainLines plain_{PlainLines::Soft::AS_NEWLINE, PlainLines::Title::EVERY_FRAME};
};

// What undoes the game's changes to a terminal's screen, in the order they
// must go: its colours first, while still on the game's screen, then the
// shell's screen back. Built in a fixed buffer, without allocating, so that
// a signal handler (or a console's control handler) writes it in one write
// and nothing can come between the two.
class ScreenUndo {
 public:
  ScreenUndo(bool colours, bool gameScreen) {
    if (colours) {
      append(escapes::RESET_COLOURS);
    }
    if (gameScreen) {
      append(escapes::LEAVE_GAME_SCREEN);
    }
  }
  std::string_view bytes() const { return {bytes_.data(), size_}; }

 private:
  void append(std::string_view sequence) {
    for (const char c : sequence) {
      bytes_[size_++] = c;
    }
  }

  std::array<char, escapes::RESET_COLOURS.size() + escapes::LEAVE_GAME_SCREEN.size()> bytes_{};
  std::size_t size_ = 0;
};

// What a program's output is.
enum class OutputKind {
  // A pipe or a file: it gets the game's bytes as written, and no escape.
  STREAM,
  // A terminal that cannot be sent escapes: it calls itself dumb, or does
  // not say what it is (an editor's shell buffer). A person reads it line by
  // line as it comes.
  LINES,
  // A terminal (or a console) that clears and colours.
  SCREEN,
};

// A POSIX output: a terminal is dumb when TERM is unset, empty or "dumb".
OutputKind terminalOutputKind(bool outputIsTerminal, const char* term);

// Whether an environment variable holds something: NO_COLOR counts only then.
bool isSet(const char* value);

// How the game plays on a terminal's screen. Where `features.ownScreen` is
// set, the game plays on a screen of its own (the alternate screen), left on
// the way out so the shell's comes back as it was.
struct TerminalScreen {
  // The game edits the lines itself, where the keyboard is a terminal's.
  bool editsLines = false;
  Clears clears = Clears::NOT_SHOWN;
  ScreenFeatures features;
};

// The one place the colour and screen policy is decided. `noColor` is the
// value of NO_COLOR; `plain` is the player's wish for plain lines only (a
// screen reader, a braille display, a log): no escape at all, a clear shown
// as an empty line, the title still, the terminal's own line input.
TerminalScreen decideTerminalScreen(OutputKind output, const char* noColor, bool plain);

}  // namespace tallowmere
