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
// with the bytes to show (the whole line drawn anew from where the prompt left
// the cursor, with the window's width in mind) and, once a line is done, the
// text to deliver.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "console/line_history.h"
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
  static constexpr std::size_t HISTORY_SIZE = LINES_RECALLED;

  // Starts a line where the prompt left the cursor, on a window `width`
  // columns wide (0: no known width, the row never ends).
  void startLine(ScreenRow prompt, int width);

  // Takes keys, in order, up to the first that ends the line. A key sequence
  // split between two runs is put together again.
  TypedKeys type(std::string_view keys);

  // The window is now `width` columns wide (0: no known width): returns what
  // to show to draw the line anew for it; none when the width is the same.
  // The game's screen is the terminal's own screen for programs that draw
  // over it (the alternate screen), which terminals resize without
  // reflowing its rows: every row keeps its cells where they stood, cut at a
  // narrower edge, and the cursor keeps its row. So the line is drawn again
  // from the prompt's row, found as many rows above the cursor as it stood
  // below it: after the prompt when it still fits on its row, else from the
  // start of the row below.
  std::string fitWindow(int width);
  // Returns what draws the line anew, as it stands, from where its prompt
  // left the cursor: the screen was drawn again up to the prompt (after
  // Ctrl-Z and fg), and the line's earlier drawing is gone with it.
  std::string drawAgain();

 private:
  // A cell of the window, in rows below the prompt's row.
  struct Cell {
    int row = 0;
    int column = 0;
  };
  enum class Sequence { NONE, ESCAPE, CONTROL, SHIFT_THREE };
  // One byte; returns how it ended the line.
  LineEnd key(unsigned char byte, TypedKeys& typed);
  LineEnd plainKey(unsigned char byte, TypedKeys& typed);
  void sequenceKey(char final);
  void finishLine(std::string_view ending, TypedKeys& typed);
  void insert(std::string_view character);
  void erase(std::size_t from, std::size_t to);
  void recall(std::size_t entry);
  std::size_t previousCharacter(std::size_t at) const;
  std::size_t nextCharacter(std::size_t at) const;
  // Whether the line starts on the row below the prompt's: the prompt
  // fills its row, or a window made narrower has no room after it.
  bool lineBelowPrompt() const;
  // Where the character at `at` is drawn, or (at the end) where the cursor
  // stands after the line; a column of the width is past a full row.
  Cell cellOf(std::size_t at) const;
  // Draws the whole line anew, as it stands, and places the cursor, as
  // linenoise does: to the start of the prompt's row, up as many rows as
  // the cursor stands below it, past the prompt, everything below erased,
  // then the line and the move to its cursor, appended to `echo`.
  void redraw(std::string& echo);

  int width_ = 0;
  // Where the prompt left the cursor, as the console told it (at most at
  // the window's edge, where the line's first character starts the next row).
  ScreenRow prompt_;
  std::string text_;
  std::size_t cursor_ = 0;
  // The line as last drawn, and its cursor.
  std::string drawn_;
  std::size_t drawnCursor_ = 0;
  // How many rows below the prompt's the terminal's cursor stands, and
  // whether it was taken there from past a full last row of the line.
  int cursorRow_ = 0;
  bool pastFullRow_ = false;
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
  // While a line is read: what draws it anew (LineEditor::drawAgain).
  std::string drawAgain() { return reading_ ? editor_.drawAgain() : std::string(); }

 private:
  std::string edit(KeyTerminal& terminal, ScreenRow& row);

  LineEditor editor_;
  std::string typedAhead_;
  bool reading_ = false;
};

}  // namespace tallowmere
