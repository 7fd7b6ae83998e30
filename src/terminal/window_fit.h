// Keeping words whole on a console window narrower than the game's lines.
//
// The game lays its texts out for a wide console. On a narrower window a line
// that runs past the right edge would be cut by the console wherever the edge
// falls, often inside a word. The rule here decides, before anything is
// written, where such a line moves on to the next row: at the last blank that
// fits, which is then not shown. Every back end that knows its width lays its
// output out through it, so all screens break lines the same way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/shown.h"

namespace tallowmere {

// What stands before the cursor on the screen's current row.
enum class RowEnd {
  EMPTY,  // nothing, or only blanks that indent what follows
  WORD,   // the end of a word (or anything else that is not blank)
  GAP,    // blanks after a word: the row may end here
};

// Where the cursor stands, as far as the game can tell from what it wrote and
// what the console echoed. `column` runs from 0 to the width: at the width the
// row is full, and the next character goes to the start of the next row.
struct ScreenRow {
  int column = 0;
  RowEnd end = RowEnd::EMPTY;
};

// Lays `text` out for a window `width` columns wide, starting at `row`, and
// returns the bytes to write; `row` is moved on to where they leave the cursor.
//
// A word that would run past the edge, and fits on a row of its own, goes to
// the start of the next row: the blanks before it become one newline, or a
// newline is put in when they were written earlier on the same row. Blanks
// that indent a row are kept while the word after them fits, and left out
// when it does not. A word wider than the whole window is written where it
// falls and left to the console. Blanks that would only spill onto the next
// row before a newline, or at the end of the text, are left out. Everything
// else is written as it is, so a text that fits, or a width of 0 (no limit),
// comes out unchanged. The newlines the window's rule put in are the soft
// ones of the result: they only keep a line inside the window.
WrappedText fitToWindow(std::string_view text, int width, ScreenRow* row);

// Lays a wrapped text out as fitToWindow does, but a paragraph (the run
// between two of the text's own newlines) that does not fit the window as it
// is, from where it starts, flows anew: the rule's newlines in it are laid
// out as the spaces they replaced, and the window's rule alone breaks its
// rows, so no row ends short of what it could hold. A paragraph whose every
// line fits is laid out exactly as fitToWindow lays it out, and so is the
// whole text when the width is 0. The result's soft newlines are the rule's
// that stayed and the window's own.
WrappedText fitToWindow(const WrappedText& text, int width, ScreenRow* row);

// Moves `row` on over `text` written as it is, wrapped by the console alone
// (such as the console's own echo of a line the player typed).
void advanceRow(std::string_view text, int width, ScreenRow* row);

}  // namespace tallowmere
