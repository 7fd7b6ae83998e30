// Reading one typed command at the ">" prompt and turning it into a verb code
// and an object text.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/game.h"

namespace tallowmere {

// What a command asks for. The codes are the game's own and never change; 0
// is never the verb of a command read.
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

// One command as the player typed it: what to do, and to what. `object` is
// empty when the command names nothing (say dad?, go hallway, look at), and
// then a scene goes on with the object of the command before.
struct Command {
  Verb verb = VERB_HANDLED;
  std::optional<std::string> object;
};

// Whether both texts have the same length and are equal once A to Z are
// lower-cased; no other character is folded.
bool wordsEqual(std::string_view a, std::string_view b);

// Whether `word` is one of `words` (written one space apart, such as
// "dad seatbelt dad's"), each compared as wordsEqual compares.
bool isOneOf(std::string_view word, std::string_view words);

// A line as the prompt reads it: up to 28 characters, the newline that ends
// it if it came, and a zero byte.
inline constexpr std::size_t PROMPT_LINE_SIZE = 30;
using PromptLine = std::array<char, PROMPT_LINE_SIZE>;

// Shows the ">" prompt and reads the next piece of a line. Nothing when the
// input has ended: a newline is printed and the game told to quit.
std::optional<PromptLine> readPromptLine(Game& game);

// Prompts, reads a command of at least two words, and answers help, poop and
// unknown verbs itself (as VERB_HANDLED). When the input ends at the prompt
// the game is over: a newline is printed, the game is told to quit, and the
// command is VERB_HANDLED with no object.
Command readCommand(Game& game);

}  // namespace tallowmere
