// The line the player types at a prompt, edited key by key where the game
// reads a terminal that does not edit it.
//
// A terminal in line mode lets the player type, rub out and press Enter, and
// hands the game the finished line. The editor does the same, and more: the
// cursor moves along the line, and the lines entered earlier in this game
// come back with Up and Down. What the game receives stays what a
// line-buffered terminal delivers: nothing before Enter, then the line and its
// newline.
//
// The editor knows no console: it is fed the bytes the keys sent, and answers
// with the bytes to show (written from where the prompt left the cursor, with
// the window's width in mind) and, once a line is done, the text to deliver.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "terminal/window_fit.h"

namespace tallowmere {

// How a line typed on the editor was ended, if it was.
enum class LineEnd {
  NONE,         // still being typed: every key fed was used
  ENTER,        // Enter: the line and its newline go to the game
  PART,         // the end-of-input key on a line with text: the text goes to the
                // game without a newline, as a terminal in line mode does
  INPUT_ENDED,  // the end-of-input key on an empty line: the input has ended
};

// What a run of keys did.
struct TypedKeys {
  std::size_t used = 0;  // bytes of the keys taken; the rest wait for the next line
  std::string echo;      // what to show, from where the cursor stood
  LineEnd end = LineEnd::NONE;
  std::string delivered;  // what the game receives, once the line is ended
  ScreenRow row;          // where the echo leaves the cursor, once the line is ended
};

class LineEditor {
 public:
  // The longest line kept, in bytes, as a terminal's line buffer has a size;
  // a character that would make it longer does nothing (it is never cut: the
  // line keeps only whole characters).
  static constexpr std::size_t MOST_TYPED = 4095;
  // How many entered lines Up can bring back.
  static constexpr std::size_t HISTORY_SIZE = 50;

  // Starts a line where the prompt left the cursor, on a window `width`
  // columns wide (0: no known width, the row never ends).
  void startLine(ScreenRow prompt, int width);

  // Takes keys, in order, up to the first that ends the line. A key sequence
  // split between two runs is put together again.
  TypedKeys type(std::string_view keys);

  // The window is now `width` columns wide (0: no known width): returns what
  // to show to draw the line anew for it, from where the cursor stands; none
  // when the width is the same. The game's screen is the terminal's own
  // screen for programs that draw over it (the alternate screen), which
  // terminals resize without reflowing its rows: every row keeps its cells
  // where they stood, cut at a narrower edge, and the cursor keeps its row.
  // So the line is taken from the prompt's row, found as many rows above
  // the cursor as the line had taken below it, and written there again: after
  // the prompt when it still fits on its row, else from the start of the row
  // below.
  std::string fitWindow(int width);

  // The line as it stands, and where the cursor is in it (in bytes, always
  // at the start of a character a reader sees as one, or at the end).
  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }

 private:
  // What the cursor stands on: a cell of the window, or (`pending`) past the
  // last cell of a full row, where the next character will start the next row.
  struct Place {
    int row = 0;
    int column = 0;
    bool pending = false;
  };
  enum class Sequence { NONE, ESCAPE, CONTROL, SHIFT_THREE };

  // One byte; returns how it ended the line.
  LineEnd key(unsigned char byte, TypedKeys& typed);
  LineEnd plainKey(unsigned char byte, TypedKeys& typed);
  void sequenceKey(char final, TypedKeys& typed);
  void finishLine(std::string_view ending, TypedKeys& typed);

  void insert(std::string_view character);
  void erase(std::size_t from, std::size_t to);
  void recall(std::size_t entry);
  std::size_t previousCharacter(std::size_t at) const;
  std::size_t nextCharacter(std::size_t at) const;

  // Brings the screen in line with text_ and cursor_, appending to `echo`.
  void show(std::string& echo);
  // Where the cursor stands before the character of the shown line at `at`
  // (on it, once it is drawn), or (`writing`) where writing it must begin.
  // The two differ only before a wide character that the terminal moves on
  // to the next row, where the last cell of the row stays empty.
  Place placeOf(std::size_t at, bool writing = false) const;
  void moveTo(std::size_t at, std::string& echo, bool writing = false);
  // Whether the shown line from `from` on takes any cell: characters of no
  // width alone leave the terminal's cursor where it stood.
  bool drawsCells(std::size_t from) const;

  int width_ = 0;
  // Where the prompt left the cursor, as the console told it.
  ScreenRow promptAt_;
  // Where the line starts, on its first row: after the prompt, on the
  // prompt's row (a prompt that fills its row leaves the cursor past it, and
  // the line's first character starts the next row); or, once a resized
  // window is too narrow for the prompt (`lineBelowPrompt_`), at the start of
  // the row below it.
  ScreenRow prompt_;
  bool lineBelowPrompt_ = false;
  std::string text_;
  std::size_t cursor_ = 0;
  // What the screen shows of the line, and where the cursor stands in it.
  std::string shown_;
  std::size_t shownCursor_ = 0;
  // Where the terminal's cursor is. The end of a line that fills its last
  // row is two places: past the full row, or at the start of the next row
  // once the cursor has been moved there.
  Place screen_;
  // Text already handed over by the end-of-input key, for the history.
  std::string deliveredPart_;

  std::deque<std::string> history_;
  std::size_t historyEntry_ = 0;  // history_.size(): the line being typed
  std::string typedLine_;         // kept while Up shows an older line

  Sequence sequence_ = Sequence::NONE;
  std::string parameters_;
  // The first bytes of a character beyond ASCII whose other bytes are still
  // to come: it goes into the line whole, or not at all.
  std::string heldBytes_;
};

// A terminal that hands over each key as it is pressed and shows nothing of
// its own: where an edited line's keys come from, and where it is drawn.
class KeyTerminal {
 public:
  KeyTerminal() = default;
  KeyTerminal(const KeyTerminal&) = delete;
  KeyTerminal& operator=(const KeyTerminal&) = delete;
  virtual ~KeyTerminal() = default;

  // What ended a wait for keys.
  enum class Arrival {
    KEYS,            // `keys` holds them, at least one byte
    ENDED,           // no more will ever come
    WINDOW_CHANGED,  // the window changed its size; nothing was read
  };
  struct Keys {
    Arrival what = Arrival::ENDED;
    std::string keys;
  };
  // Blocks until keys arrive, the input ends or the window changes its size.
  virtual Keys waitForKeys() = 0;
  // How many columns the window has right now (0: no known width).
  virtual int columns() = 0;
  // Writes what the editor shows, at once.
  virtual void draw(std::string_view echo) = 0;
};

// The lines the player types on a KeyTerminal, one stream of them: keys
// typed after the Enter that ended a line are held back for the next, and
// drawn only once the game asks for it (at its prompt).
class EditedLines {
 public:
  // Edits one line from where `row` leaves the cursor, drawing it as it is
  // edited and anew for a window that changes its size meanwhile; `row` is
  // moved to where the line leaves the cursor. Returns what the game
  // receives: the line and its newline, the text alone where the
  // end-of-input key ended a line that held some, or nothing at the end of
  // input.
  std::string readLine(KeyTerminal& terminal, ScreenRow& row);
  // Whether keys typed ahead wait for the next line.
  bool keysHeld() const { return !typedAhead_.empty(); }

 private:
  LineEditor editor_;
  std::string typedAhead_;
};

}  // namespace tallowmere
