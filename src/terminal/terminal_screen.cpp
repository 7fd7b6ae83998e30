// A terminal's bytes for the game's values, and what an output may be sent.
#include "terminal/terminal_screen.h"

#include <cstring>
#include <string>

#include "terminal/escapes.h"

namespace tallowmere {

std::string_view terminalBytes(const Shown& shown) {
  switch (shown.what) {
    case Show::TEXT:
    case Show::TYPED:
    case Show::TITLE_FRAME:
    case Show::LINE_WANTED:
      return shown.text;
    case Show::LINE_END:
    case Show::SOFT_LINE_END:
      return "\n";
    case Show::CLEAR:
      return escapes::CLEAR_SCREEN;
    case Show::GAME_COLOURS:
      return escapes::GAME_COLOURS;
    case Show::PASSAGE_END:
    case Show::KEY_WANTED:
    case Show::ENTER_WANTED:
    case Show::ENTERED:
    case Show::GAME_OVER:
    case Show::NOTICE_ASIDE:
      break;
  }
  return {};
}

bool startsFreshScreen(const Shown& shown) {
  return shown.what == Show::CLEAR || shown.what == Show::GAME_COLOURS;
}

void TerminalRows::noteClear() {
  if (!clearNoted_) {
    row_ = {};
  }
}

WrappedText TerminalRows::layOut(const WrappedText& text, int width, bool afterClear) {
  if (afterClear) {
    noteClear();
    clearNoted_ = true;
  }
  return fitToWindow(text, width, &row_);
}

std::string TerminalRows::bytes(std::span<const Shown> shown) {
  std::string bytes;
  for (const Shown& value : shown) {
    if (value.what == Show::CLEAR) {
      noteClear();
      clearNoted_ = false;
    } else if (value.what == Show::GAME_COLOURS) {
      row_ = {};
    }
    if (clears_ != Clears::EMPTY_LINE) {
      if (value.what != Show::CLEAR || clears_ == Clears::SCREEN) {
        bytes += terminalBytes(value);
      }
    } else if (value.what != Show::ENTERED) {
      // For a player who reads plain lines, the clear is an empty line.
      // What the player typed the terminal showed itself.
      bytes += plain_.take(value);
    }
  }
  return bytes;
}

void TerminalRows::echoed(std::string_view typed, int width) {
  advanceRow(typed, width, &row_);
  plain_.passed(typed);
}

OutputKind terminalOutputKind(bool outputIsTerminal, const char* term) {
  if (!outputIsTerminal) {
    return OutputKind::STREAM;
  }
  return isSet(term) && std::strcmp(term, "dumb") != 0 ? OutputKind::SCREEN : OutputKind::LINES;
}

bool isSet(const char* value) {
  return value != nullptr && value[0] != '\0';
}

TerminalScreen decideTerminalScreen(OutputKind output, const char* noColor, bool plain) {
  TerminalScreen screen;
  screen.features.storyOnly = output == OutputKind::STREAM;
  if (plain) {
    screen.clears = Clears::EMPTY_LINE;
    screen.features.linesOnly = true;
    return screen;
  }
  switch (output) {
    case OutputKind::STREAM:
      break;
    case OutputKind::LINES:
      screen.features.linesOnly = true;
      break;
    case OutputKind::SCREEN:
      screen.editsLines = true;
      screen.clears = Clears::SCREEN;
      screen.features.colours = !isSet(noColor);
      screen.features.ownScreen = true;
      break;
  }
  return screen;
}

}  // namespace tallowmere
