// Plain lines: the game's values as text alone, once for every output that
// shows the story as lines read in order, a screen reader's terminal and the
// player's transcript alike.
#pragma once

#include <string>
#include <string_view>

#include "console/shown.h"

namespace tallowmere {

// Writes values as plain text: every passage, answer and prompt as it is,
// the story's own line ends as newlines, and a clear as an empty line (after
// a newline that ends a row holding something; none right after another
// empty line). No escape, no pause.
class PlainLines {
 public:
  // How a soft line end is written: as the space it stands for, for no
  // window at all; or as the newline it was laid out as, on a screen.
  enum class Soft { AS_SPACE, AS_NEWLINE };
  // What of the title is written: its first frame alone (the fish does not
  // swim on paper), or every frame shown (a screen that keeps the title
  // still shows one).
  enum class Title { FIRST_FRAME, EVERY_FRAME };

  PlainLines(Soft soft, Title title) : soft_(soft), title_(title) {}

  // The text for `shown`, which then stands written. The player's input is
  // written too (a transcript keeps each command after its prompt); where
  // the terminal showed it itself, it is passed over instead.
  std::string take(const Shown& shown);
  // Moves on over `text` that stands on the screen already (a heading, a
  // terminal's own echo of a typed line).
  void passed(std::string_view text);

 private:
  Soft soft_;
  Title title_;
  bool titleShown_ = false;
  // Whether the text so far ends a line, and whether it ends in an empty
  // one: a clear after an empty line adds nothing.
  bool atLineStart_ = true;
  bool atEmptyLine_ = false;
};

}  // namespace tallowmere
