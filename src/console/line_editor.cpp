// The line editor: keys in, echo and finished lines out.
#include "console/line_editor.h"

#include <algorithm>

#include "console/escapes.h"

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

bool isContinuation(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 && byte < 0xc0;
}

// Cells on the window: one for each character, none for the continuation
// bytes of a UTF-8 character, as the window rule counts them.
int cellsOf(std::string_view text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

bool isBlank(char c) {
  return c == ' ';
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
  shown_.clear();
  shownCursor_ = 0;
  screen_ = placeOf(0);
  historyEntry_ = history_.size();
  typedLine_.clear();
}

TypedKeys LineEditor::type(std::string_view keys) {
  TypedKeys typed;
  while (typed.used < keys.size() && typed.end == LineEnd::NONE) {
    typed.end = key(static_cast<unsigned char>(keys[typed.used]), typed);
    ++typed.used;
  }
  return typed;
}

LineEnd LineEditor::key(unsigned char byte, TypedKeys& typed) {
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
        sequenceKey(static_cast<char>(byte), typed);
        return LineEnd::NONE;
      }
      // Not part of any key's sequence: the sequence was cut short, and this
      // is a key of its own (Enter still ends the line).
      sequence_ = Sequence::NONE;
      break;
  }
  return plainKey(byte, typed);
}

void LineEditor::sequenceKey(char final, TypedKeys& typed) {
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
  show(typed.echo);
}

LineEnd LineEditor::plainKey(unsigned char byte, TypedKeys& typed) {
  switch (byte) {
    case CARRIAGE_RETURN:
    case LINE_FEED:
      finishLine("\n", typed);
      return LineEnd::ENTER;
    case CTRL_D:
      if (!ctrlDEndsInput_) {
        return LineEnd::NONE;
      }
      if (text_.empty()) {
        typed.row = prompt_;
        return LineEnd::END_OF_INPUT;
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
      // Letters, digits, punctuation, the space, and the bytes of characters
      // beyond ASCII; every other control key does nothing.
      if (byte < FIRST_PRINTABLE) {
        return LineEnd::NONE;
      }
      insert(static_cast<char>(byte));
      break;
  }
  show(typed.echo);
  return LineEnd::NONE;
}

void LineEditor::finishLine(std::string_view ending, TypedKeys& typed) {
  // The cursor goes to the end of the line first, where a terminal's echo of
  // Enter (or its end-of-input key) leaves it.
  cursor_ = text_.size();
  show(typed.echo);
  typed.delivered = text_;
  typed.delivered += ending;
  if (ending.empty()) {
    typed.row = prompt_;
    advanceRow(text_, width_, &typed.row);
    deliveredPart_ += text_;
  } else {
    // Past a full row Enter starts the next row; the cursor may stand there
    // already, when the prompt filled its row and the line is empty.
    const Place end = placeOf(shown_.size());
    if (!end.pending || screen_.pending) {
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
  shown_.clear();
  shownCursor_ = 0;
}

void LineEditor::insert(char c) {
  if (text_.size() >= MOST_TYPED) {
    return;
  }
  text_.insert(cursor_, 1, c);
  ++cursor_;
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  text_.erase(from, to - from);
  cursor_ = from;
}

void LineEditor::recall(std::size_t entry) {
  historyEntry_ = entry;
  text_ = entry == history_.size() ? typedLine_ : history_[entry];
  cursor_ = text_.size();
}

std::size_t LineEditor::previousCharacter(std::size_t at) const {
  if (at == 0) {
    return 0;
  }
  --at;
  while (at > 0 && isContinuation(text_[at])) {
    --at;
  }
  return at;
}

std::size_t LineEditor::nextCharacter(std::size_t at) const {
  if (at >= text_.size()) {
    return text_.size();
  }
  ++at;
  while (at < text_.size() && isContinuation(text_[at])) {
    ++at;
  }
  return at;
}

LineEditor::Place LineEditor::placeOf(std::size_t at) const {
  const int cell = prompt_.column + cellsOf(std::string_view(shown_).substr(0, at));
  if (width_ <= 0) {
    return {0, cell, false};
  }
  // Just past the last character, at the end of a full row: the terminal
  // keeps the cursor on that row until something more is written.
  if (at == shown_.size() && cell > 0 && cell % width_ == 0) {
    return {cell / width_ - 1, width_, true};
  }
  return {cell / width_, cell % width_, false};
}

void LineEditor::moveTo(std::size_t at, std::string& echo) {
  Place to = placeOf(at);
  Place from = screen_;
  shownCursor_ = at;
  if (from.row == to.row && from.column == to.column && from.pending == to.pending) {
    return;
  }
  if (to.pending && at > 0) {
    // A cursor past a full row cannot be moved there, only written there:
    // the last character goes out again.
    std::size_t last = at - 1;
    while (last > 0 && isContinuation(shown_[last])) {
      --last;
    }
    moveTo(last, echo);
    echo.append(shown_, last, at - last);
    shownCursor_ = at;
    screen_ = to;
    return;
  }
  if (to.pending) {
    // The prompt filled its row and the line is empty again: its first
    // character goes to the start of the next row either way.
    to = {to.row + 1, 0, false};
  }
  if (from.pending) {
    echo += escapes::ROW_START;
    from.column = 0;
  }
  moveCursor(from.row - to.row, escapes::CURSOR_UP, echo);
  moveCursor(to.row - from.row, escapes::CURSOR_DOWN, echo);
  moveCursor(to.column - from.column, escapes::CURSOR_RIGHT, echo);
  moveCursor(from.column - to.column, escapes::CURSOR_LEFT, echo);
  screen_ = to;
}

void LineEditor::show(std::string& echo) {
  // Typing at the end of the line shows just the new characters, as a
  // terminal's own echo does.
  if (shownCursor_ == shown_.size() && cursor_ == text_.size() && text_.size() > shown_.size() &&
      text_.compare(0, shown_.size(), shown_) == 0) {
    echo.append(text_, shown_.size());
    shown_ = text_;
    shownCursor_ = shown_.size();
    screen_ = placeOf(shownCursor_);
    return;
  }
  if (text_ != shown_) {
    // Everything from the first character that changed is written anew.
    const auto differs = std::mismatch(text_.begin(), text_.end(), shown_.begin(), shown_.end());
    std::size_t from = static_cast<std::size_t>(differs.first - text_.begin());
    while (from > 0 && ((from < text_.size() && isContinuation(text_[from])) ||
                        (from < shown_.size() && isContinuation(shown_[from])))) {
      --from;
    }
    moveTo(from, echo);
    // What is written anew covers what stood there, unless the line got
    // shorter. Then the cursor stands on a character of the old line (not
    // past a full row, where the erase would take the row's last character).
    if (cellsOf(std::string_view(text_).substr(from)) <
        cellsOf(std::string_view(shown_).substr(from))) {
      echo += escapes::ERASE_TO_END;
    }
    echo.append(text_, from);
    shown_ = text_;
    if (text_.size() > from) {
      shownCursor_ = shown_.size();
      screen_ = placeOf(shownCursor_);
    }
  }
  moveTo(cursor_, echo);
}

}  // namespace tallowmere
