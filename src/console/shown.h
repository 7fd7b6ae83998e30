// What the game shows and what it waits for, as its console's back end is
// told them: a few values, each meaning one thing, that every front end
// renders with its own means (a terminal as bytes, a console without escape
// sequences by its API, a transcript as plain text). The console decides
// every rule of presentation before a value is sent: where a row breaks,
// when a clear is shown, how fast a passage is typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallowmere {

enum class Show : unsigned char {
  // Text shown whole, at once. It never holds a line end: those are values
  // of their own.
  TEXT,
  // One character of a passage typed out; the console pauses after it.
  TYPED,
  // One of the story's own line ends: the end of a passage, a line of a list.
  LINE_END,
  // A line end that only keeps a paragraph short, or inside the window: in
  // its place the story has a space (or, in a window's row, nothing).
  SOFT_LINE_END,
  // What the screen showed is gone: what follows starts a fresh screen.
  CLEAR,
  // The game's colours, bright white on aqua, over the whole window; a fresh
  // screen too.
  GAME_COLOURS,
  // One frame of the title, drawn as it is: the banner, the fish where it
  // swims, and what to press. `text` holds its rows, each ending in a newline.
  TITLE_FRAME,
  // What was shown since the last wait or pause is complete: a passage, an
  // answer, a notice. Nothing is added to it any more.
  PASSAGE_END,
  // The game waits for any key (at the title).
  KEY_WANTED,
  // The game waits for Enter before it goes on.
  ENTER_WANTED,
  // The game waits for a line the player types; `text` is its prompt, shown
  // first (empty when the question was shown before).
  LINE_WANTED,
  // What the game took of the player's input, as typed: a line, or a part
  // of one, with the Enter that ended it as a newline.
  ENTERED,
  // The game is over: nothing more is shown or read.
  GAME_OVER,
  // A notice of the game's own trouble (a checkpoint it could not keep) for
  // an output that takes the story alone, a pipe or a file: `text`, one
  // line, is shown beside it, where the player sees it (a terminal's
  // standard error). On a screen a notice is text like any other.
  NOTICE_ASIDE,
};

// One value: what is shown, and its text where it has one.
struct Shown {
  Show what;
  std::string_view text{};
  bool operator==(const Shown&) const = default;
};

// A text with its soft newlines told apart from its own: a soft newline
// (the wrap rule's, or one a front end puts in to keep a row inside its
// window) only keeps a paragraph short, where the text's own ends a passage
// or a line of a list.
struct WrappedText {
  std::string text;
  // Where in `text` the soft newlines are, in ascending order.
  std::vector<std::size_t> wrapPoints;
};

}  // namespace tallowmere
