// Text as a terminal shows it: the characters in UTF-8 bytes, the cells of the
// window each takes, and the characters a reader sees as one.
//
// The window rule and the line editor both place text on the window before a
// terminal draws it, so they count as the terminal counts: a character of
// East Asian width Wide or Fullwidth (the ideographs, kana, Hangul syllables,
// and the emoji drawn as pictures) takes two cells, a combining mark, a format
// character or a control none, every other character one. That is all a
// command typed at the prompt needs; a sequence of emoji joined into one
// picture is counted as its pictures one by one, as a terminal that does not
// join them draws it.
//
// Bytes that are no UTF-8 character are one character and one cell each run
// of them, as a terminal draws such a run as one replacement character.
#pragma once

#include <cstddef>
#include <string_view>

namespace tallowmere {

// A blank between words: the space or a tab.
bool isBlank(char c);

// One character of UTF-8 text: its code point (U+FFFD for bytes that are no
// character) and how many bytes it takes.
struct DecodedCharacter {
  char32_t code = 0;
  std::size_t size = 0;
};

// The character that starts at `at` (before the end of `text`). A sequence
// cut short or broken takes the bytes that could still have begun a
// character, at least one: the longest run a terminal replaces as one.
DecodedCharacter decodeCharacter(std::string_view text, std::size_t at);

// Whether `bytes`, the start of a UTF-8 character, still lack bytes that
// would complete it: more keys of the same character are on their way.
bool isIncompleteCharacter(std::string_view bytes);

// Whether a code point is a control (C0, DEL or C1), which a terminal acts on
// instead of drawing.
bool isControl(char32_t code);

// Cells a character takes when written on its own: 0, 1 or 2.
int cellsOfCharacter(char32_t code);

// Steps through a text one character at a time, each with the cells it takes.
class CharacterCells {
 public:
  // `text` starts where a reader's character starts, as a whole text does.
  explicit CharacterCells(std::string_view text) : text_(text) {}

  bool done() const { return at_ >= text_.size(); }
  // Where the next character starts, in bytes.
  std::size_t at() const { return at_; }

  struct Step {
    std::string_view bytes;
    int cells = 0;
  };
  Step next();

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Cells `text` takes, written from the start of a row that is wide enough.
int cellsOf(std::string_view text);

// Where the character a reader sees that starts at `at` ends: a character
// and every character of no width after it (a letter and its accents, a
// Hangul initial and its vowel and final, an emoji and its variation
// selector). `at` must start one.
std::size_t endOfCluster(std::string_view text, std::size_t at);

// The start of the cluster before `at`, and the start of the one that holds
// the byte at `at` (`at` itself when a cluster starts there, the end of the
// text at the end), counted from the start of the text.
std::size_t previousCluster(std::string_view text, std::size_t at);
std::size_t startOfCluster(std::string_view text, std::size_t at);

}  // namespace tallowmere
