// Reading one typed command at the ">" prompt and turning it into a verb code
// and an object text.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tallowmere {

// The action codes a command can become. 0 means no command is waiting.
enum Verb : int {
  VERB_NONE = 0,
  VERB_USE = 1,
  VERB_LOOK = 2,
  VERB_GO = 3,
  VERB_TAKE = 4,
  VERB_THROW = 5,
  VERB_SHOOT = 6,
  VERB_HANDLED = 7,  // the reader has answered the player already
  VERB_READ_TO = 8,
  VERB_PRY = 9,
  VERB_READ = 10,
  VERB_SAY = 11,
  VERB_SWITCH = 12,
  VERB_SHIFT = 13,
  VERB_OPEN = 14,
  VERB_GRAB = 15,
  VERB_UNBUCKLE = 16,
};

// The size of every scene's noun buffer. The longest object text the reader
// can copy is 26 characters, so it always fits.
inline constexpr std::size_t NOUN_SIZE = 30;

// Set by the first "poop" of the run, never cleared.
extern int pooped;

// 1 when both texts have the same length and are equal once A to Z are
// lower-cased; no other character is folded.
int wordsEqual(const char* a, const char* b);

// Whether `word` is one of `words` (written one space apart, such as
// "dad seatbelt dad's"), each compared as wordsEqual compares.
bool isOneOf(const char* word, std::string_view words);

// A line as the prompt reads it: up to 28 characters, the newline that ends
// it if it came, and a zero byte.
inline constexpr std::size_t PROMPT_LINE_SIZE = 30;
using PromptLine = std::array<char, PROMPT_LINE_SIZE>;

// Shows the ">" prompt and reads the next piece of a line into `line`. False
// when the input has ended: a newline is printed and the game told to quit.
bool readPromptLine(PromptLine* line);

// Prompts, reads a command of at least two words, answers help, poop and
// unknown verbs itself, and sets `verb` (never to 0). `noun` changes only
// when the command carries an object. When the input ends at the prompt the
// game is over: a newline is printed and the game is told to quit.
void readCommand(char* noun, int* verb);

}  // namespace tallowmere
