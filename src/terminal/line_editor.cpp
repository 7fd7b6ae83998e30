// The line editor: keys in, echo and finished lines out.
#include "terminal/line_editor.h"

#include <algorithm>

#include "terminal/escapes.h"
#include "terminal/text_cells.h"

namespace tallowmere {
namespace {

constexpr unsigned char CTRL_A = 0x01;  // to the start of the line
constexpr unsigned char CTRL_D = 0x04;  // the end of input
constexpr unsigned char CTRL_E = 0x05;  // to the end of the line
constexpr unsigned char BACKSPACE = 0x08;
constexpr unsigned char LINE_FEED = 0x0a;
constexpr unsigned char CARRIAGE_RETURN = 0x0d;
constexpr unsigned char CTRL_U = 0x15;  // erase to the start of the line
constexpr unsigned char CTRL_W = 0x17;  // erase the word before the cursor
constexpr unsigned char ESCAPE = 0x1b;
constexpr unsigned char DELETE = 0x7f;  // what most Backspace keys send
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char LAST_ASCII = 0x7f;

// A key sequence starts with ESC and then '[' (a control sequence: numbers
// and separators, ended by a letter or '~') or 'O' (a letter follows; a
// terminal sends its arrows so in its application mode).
constexpr char CONTROL_SEQUENCE = '[';
constexpr char SHIFT_THREE = 'O';
constexpr unsigned char FIRST_PARAMETER = 0x20;  // numbers, separators, intermediates
constexpr unsigned char LAST_PARAMETER = 0x3f;
constexpr unsigned char FIRST_FINAL = 0x40;
constexpr unsigned char LAST_FINAL = 0x7e;
// Longer parameters than any key sends are not kept: the sequence is no key
// the editor knows, and is taken whole all the same.
constexpr std::size_t LONGEST_PARAMETERS = 16;

// The keys the editor knows by their sequences; every other sequence is
// taken whole and does nothing.
enum class Key { NONE, UP, DOWN, RIGHT, LEFT, HOME, END, ERASE_AT_CURSOR };

struct SequenceKey {
  char final;
  std::string_view parameters;
  Key key;
};

// Control sequences (ESC [ ...) and, for the letters, the same keys as
// ESC O letter.
constexpr SequenceKey SEQUENCE_KEYS[] = {
    {'A', "", Key::UP},
    {'B', "", Key::DOWN},
    {'C', "", Key::RIGHT},
    {'D', "", Key::LEFT},
    {'H', "", Key::HOME},
    {'F', "", Key::END},
    {'~', "1", Key::HOME},
    {'~', "7", Key::HOME},
    {'~', "4", Key::END},
    {'~', "8", Key::END},
    {'~', "3", Key::ERASE_AT_CURSOR},
};

Key keyOf(char final, std::string_view parameters, bool shiftThree) {
  for (const SequenceKey& known : SEQUENCE_KEYS) {
    if (known.final == final && known.parameters == parameters &&
        (!shiftThree || known.final != '~')) {
      return known.key;
    }
  }
  return Key::NONE;
}

void moveCursor(int count, char direction, std::string& echo) {
  if (count <= 0) {
    return;
  }
  echo += escapes::CURSOR_MOVE;
  if (count > 1) {
    echo += std::to_string(count);
  }
  echo += direction;
}

}  // namespace

void LineEditor::startLine(ScreenRow prompt, int width) {
  width_ = std::max(width, 0);
  prompt_ = prompt;
  prompt_.column = width_ > 0 ? std::min(prompt_.column, width_) : prompt_.column;
  text_.clear();
  cursor_ = 0;
  drawn_.clear();
  drawnCursor_ = 0;
  cursorRow_ = 0;
  pastFullRow_ = false;
  historyEntry_ = history_.size();
  typedLine_.clear();
}

TypedKeys LineEditor::type(std::string_view keys) {
  TypedKeys typed;
  while (typed.used < keys.size() && typed.end == LineEnd::NONE) {
    typed.end = key(static_cast<unsigned char>(keys[typed.used]), typed);
    ++typed.used;
  }
  if (typed.end == LineEnd::NONE && (text_ != drawn_ || cursor_ != drawnCursor_)) {
    redraw(typed.echo);
  }
  return typed;
}

std::string LineEditor::fitWindow(int width) {
  width = std::max(width, 0);
  if (width == width_) {
    return {};
  }
  width_ = width;
  std::string echo;
  redraw(echo);
  return echo;
}

std::string LineEditor::drawAgain() {
  cursorRow_ = 0;
  pastFullRow_ = false;
  drawn_.clear();
  drawnCursor_ = 0;
  std::string echo;
  if (!text_.empty()) {
    redraw(echo);
  }
  return echo;
}

bool LineEditor::lineBelowPrompt() const {
  return width_ > 0 && prompt_.column >= width_;
}

LineEditor::Cell LineEditor::cellOf(std::size_t at) const {
  const bool below = lineBelowPrompt();
  Cell cell{below ? 1 : 0, below ? 0 : prompt_.column};
  // The cursor stands on the first cell the character at `at` takes, or,
  // where it takes none (an accent alone, a zero width space), where the
  // characters before it left the terminal's cursor.
  const std::size_t characterEnd = at < text_.size() ? endOfCluster(text_, at) : at;
  CharacterCells characters(text_);
  while (!characters.done()) {
    const std::size_t here = characters.at();
    if (at < text_.size() && here >= characterEnd) {
      break;
    }
    const int cells = characters.next().cells;
    if (cells == 0) {
      continue;
    }
    // A character with no room left on its row is drawn at the start of
    // the next, a wide one leaving the row's last cell empty.
    if (width_ > 0 && cell.column + cells > width_) {
      cell = {cell.row + 1, 0};
    }
    if (here >= at) {
      return cell;
    }
    cell.column += cells;
  }
  return cell;
}

void LineEditor::redraw(std::string& echo) {
  // Back to the start of the prompt's row, as many rows up as the cursor
  // stands below it; then to where the line starts: after the prompt, or at
  // the start of the next row when the prompt fills its own (or, in a
  // window made narrower, no longer fits it).
  echo += escapes::ROW_START;
  moveCursor(cursorRow_, escapes::CURSOR_UP, echo);
  if (lineBelowPrompt()) {
    echo += "\n";
  } else {
    moveCursor(prompt_.column, escapes::CURSOR_RIGHT, echo);
  }
  echo += escapes::ERASE_TO_END;
  echo += text_;
  drawn_ = text_;
  drawnCursor_ = cursor_;
  const Cell end = cellOf(text_.size());
  Cell at = cellOf(cursor_);
  const bool full = width_ > 0 && end.column >= width_;
  if (full && at.row == end.row && at.column == end.column) {
    // A terminal keeps its cursor past a full row until something more is
    // written: the cursor is taken to the next row, where the next
    // character will go.
    echo += "\n";
    cursorRow_ = end.row + 1;
    pastFullRow_ = true;
    return;
  }
  // An empty line below a prompt that fills its row leaves the cursor at the
  // start of the row after the prompt, as past a full row.
  pastFullRow_ = text_.empty() && lineBelowPrompt();
  if (width_ > 0 && at.column >= width_) {
    at = {at.row + 1, 0};  // where the next character will go
  }
  if (full || at.row != end.row || at.column != end.column) {
    echo += escapes::ROW_START;
    moveCursor(end.row - at.row, escapes::CURSOR_UP, echo);
    moveCursor(at.column, escapes::CURSOR_RIGHT, echo);
  }
  cursorRow_ = at.row;
}

LineEnd LineEditor::key(unsigned char byte, TypedKeys& typed) {
  if (!heldBytes_.empty()) {
    heldBytes_ += static_cast<char>(byte);
    if (isIncompleteCharacter(heldBytes_)) {
      return LineEnd::NONE;
    }
    if (decodeCharacter(heldBytes_, 0).size == heldBytes_.size()) {
      insert(heldBytes_);
      heldBytes_.clear();
      return LineEnd::NONE;
    }
    // The bytes held were no character after all, and do nothing, as a key
    // the editor does not know; this byte is a key of its own.
    heldBytes_.clear();
  }
  switch (sequence_) {
    case Sequence::NONE:
      break;
    case Sequence::ESCAPE:
      if (byte == CONTROL_SEQUENCE || byte == SHIFT_THREE) {
        sequence_ = byte == CONTROL_SEQUENCE ? Sequence::CONTROL : Sequence::SHIFT_THREE;
        parameters_.clear();
        return LineEnd::NONE;
      }
      sequence_ = Sequence::NONE;
      if (byte >= FIRST_PRINTABLE && byte <= LAST_FINAL) {
        return LineEnd::NONE;  // Alt and a key: nothing the editor knows
      }
      break;  // Escape alone, then this key
    case Sequence::CONTROL:
    case Sequence::SHIFT_THREE:
      if (byte >= FIRST_PARAMETER && byte <= LAST_PARAMETER) {
        if (parameters_.size() < LONGEST_PARAMETERS) {
          parameters_ += static_cast<char>(byte);
        }
        return LineEnd::NONE;
      }
      if (byte >= FIRST_FINAL && byte <= LAST_FINAL) {
        sequenceKey(static_cast<char>(byte));
        return LineEnd::NONE;
      }
      // Not part of any key's sequence: the sequence was cut short, and this
      // is a key of its own (Enter still ends the line).
      sequence_ = Sequence::NONE;
      break;
  }
  return plainKey(byte, typed);
}

void LineEditor::sequenceKey(char final) {
  const bool shiftThree = sequence_ == Sequence::SHIFT_THREE;
  sequence_ = Sequence::NONE;
  switch (keyOf(final, parameters_, shiftThree)) {
    case Key::NONE:
      return;
    case Key::UP:
      if (historyEntry_ == 0) {
        return;
      }
      if (historyEntry_ == history_.size()) {
        typedLine_ = text_;
      }
      recall(historyEntry_ - 1);
      break;
    case Key::DOWN:
      if (historyEntry_ == history_.size()) {
        return;
      }
      recall(historyEntry_ + 1);
      break;
    case Key::RIGHT:
      cursor_ = nextCharacter(cursor_);
      break;
    case Key::LEFT:
      cursor_ = previousCharacter(cursor_);
      break;
    case Key::HOME:
      cursor_ = 0;
      break;
    case Key::END:
      cursor_ = text_.size();
      break;
    case Key::ERASE_AT_CURSOR:
      erase(cursor_, nextCharacter(cursor_));
      break;
  }
}

LineEnd LineEditor::plainKey(unsigned char byte, TypedKeys& typed) {
  switch (byte) {
    case CARRIAGE_RETURN:
    case LINE_FEED:
      finishLine("\n", typed);
      return LineEnd::ENTER;
    case CTRL_D:
      if (text_.empty()) {
        typed.row = cursorRow_ == 0 ? prompt_ : ScreenRow{};
        return LineEnd::INPUT_ENDED;
      }
      finishLine({}, typed);
      return LineEnd::PART;
    case ESCAPE:
      sequence_ = Sequence::ESCAPE;
      return LineEnd::NONE;
    case BACKSPACE:
    case DELETE:
      erase(previousCharacter(cursor_), cursor_);
      break;
    case CTRL_A:
      cursor_ = 0;
      break;
    case CTRL_E:
      cursor_ = text_.size();
      break;
    case CTRL_U:
      erase(0, cursor_);
      break;
    case CTRL_W: {
      std::size_t from = cursor_;
      while (from > 0 && isBlank(text_[from - 1])) {
        from = previousCharacter(from);
      }
      while (from > 0 && !isBlank(text_[from - 1])) {
        from = previousCharacter(from);
      }
      erase(from, cursor_);
      break;
    }
    default:
      // Letters, digits, punctuation, the space, and characters beyond
      // ASCII, which come as several bytes and go in once whole; every other
      // control key does nothing, and so does a byte that is no character
      // (a terminal that speaks UTF-8 sends none).
      if (byte < FIRST_PRINTABLE) {
        return LineEnd::NONE;
      }
      if (byte > LAST_ASCII) {
        const char lead = static_cast<char>(byte);
        if (isIncompleteCharacter(std::string_view(&lead, 1))) {
          heldBytes_.assign(1, lead);
        }
        return LineEnd::NONE;
      }
      const char character = static_cast<char>(byte);
      insert(std::string_view(&character, 1));
      break;
  }
  return LineEnd::NONE;
}

void LineEditor::finishLine(std::string_view ending, TypedKeys& typed) {
  // The cursor goes to the end of the line first, where a terminal's echo of
  // Enter (or its end-of-input key) leaves it.
  cursor_ = text_.size();
  if (text_ != drawn_ || cursor_ != drawnCursor_) {
    redraw(typed.echo);
  }
  typed.delivered = text_;
  typed.delivered += ending;
  if (ending.empty()) {
    typed.row = lineBelowPrompt() ? ScreenRow{} : prompt_;
    advanceRow(text_, width_, &typed.row);
    if (pastFullRow_) {
      typed.row = {};
    }
    deliveredPart_ += text_;
  } else {
    // Past a full row the cursor stands at the start of the next already.
    if (!pastFullRow_) {
      typed.echo += ending;
    }
    typed.row = {};
    std::string entered = deliveredPart_ + text_;
    deliveredPart_.clear();
    // Enter on a blank line (going on after a passage) is nothing to bring
    // back, and a command entered twice in a row is kept once.
    const bool blank = entered.find_first_not_of(' ') == std::string::npos;
    if (!blank && (history_.empty() || history_.back() != entered)) {
      history_.push_back(std::move(entered));
      if (history_.size() > HISTORY_SIZE) {
        history_.pop_front();
      }
    }
  }
  text_.clear();
  cursor_ = 0;
  drawn_.clear();
  drawnCursor_ = 0;
}

void LineEditor::insert(std::string_view character) {
  // A control beyond ASCII (C1) is a key the editor does not know: a terminal
  // would act on it instead of showing it.
  if (isControl(decodeCharacter(character, 0).code) ||
      text_.size() + character.size() > MOST_TYPED) {
    return;
  }
  text_.insert(cursor_, character);
  const std::size_t before = cursor_;
  cursor_ += character.size();
  // An accent, a modifier or a joined emoji goes onto the character before
  // it: the cursor stands after all of what is now one character. ASCII
  // between ASCII is a character of its own (the common case, found without
  // going through the line).
  const auto isAscii = [this](std::size_t at) {
    return at >= text_.size() || static_cast<unsigned char>(text_[at]) <= LAST_ASCII;
  };
  if (isAscii(before) && character.size() == 1 && (before == 0 || isAscii(before - 1)) &&
      isAscii(cursor_)) {
    return;
  }
  const std::size_t start = startOfCluster(text_, cursor_);
  if (start != cursor_) {
    cursor_ = endOfCluster(text_, start);
  }
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  text_.erase(from, to - from);
  // What stood on either side may now be one character (two halves of a
  // joined emoji): the cursor stands before it.
  cursor_ = startOfCluster(text_, from);
}

void LineEditor::recall(std::size_t entry) {
  historyEntry_ = entry;
  text_ = entry == history_.size() ? typedLine_ : history_[entry];
  cursor_ = text_.size();
}

std::size_t LineEditor::previousCharacter(std::size_t at) const {
  return previousCluster(text_, at);
}

std::size_t LineEditor::nextCharacter(std::size_t at) const {
  return endOfCluster(text_, at);
}

std::string EditedLines::readLine(KeyTerminal& terminal, ScreenRow& row) {
  editor_.startLine(row, terminal.columns());
  reading_ = true;
  std::string line = edit(terminal, row);
  reading_ = false;
  return line;
}

std::string EditedLines::edit(KeyTerminal& terminal, ScreenRow& row) {
  while (true) {
    if (typedAhead_.empty()) {
      KeyTerminal::Keys got = terminal.waitForKeys();
      if (got.what == KeyTerminal::Arrival::ENDED) {
        return {};
      }
      if (got.what == KeyTerminal::Arrival::WINDOW_CHANGED) {
        // Only the line being edited follows the window: what the game wrote
        // before it keeps the rows it was laid out in.
        const std::string echo = editor_.fitWindow(terminal.columns());
        if (!echo.empty()) {
          terminal.draw(echo);
        }
        continue;
      }
      typedAhead_ = std::move(got.keys);
    }
    // Keys up to the end of one line only: what follows is the next line's,
    // shown when the game reads again.
    TypedKeys typed = editor_.type(typedAhead_);
    typedAhead_.erase(0, typed.used);
    if (!typed.echo.empty()) {
      terminal.draw(typed.echo);
    }
    switch (typed.end) {
      case LineEnd::NONE:
        break;
      case LineEnd::INPUT_ENDED:
        row = typed.row;
        return {};
      case LineEnd::ENTER:
      case LineEnd::PART:
        row = typed.row;
        return std::move(typed.delivered);
    }
  }
}

}  // namespace tallowmere
