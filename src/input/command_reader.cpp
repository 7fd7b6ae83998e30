// The command reader: the prompt, splitting a line into words, and the table
// that turns words into verb codes.
#include "input/command_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace tallowmere {

namespace {

// A read takes at most 28 characters: the line buffer is 30 bytes, but the
// read is told 29, newline and zero byte included.
constexpr std::size_t READ_LIMIT = PROMPT_LINE_SIZE - 1;

constexpr std::string_view HELP_TEXT =
    "Help:\n"
    "Your best bet to solve a puzzle is to look at everything in the room.\n"
    "Common commands: go to, use, look at...\n"
    "Remember to include a noun with your verbs. Most actions won't work without one.\n"
    "There are also many more that you will have to discover for yourself!\n";
constexpr std::string_view FIRST_POOP = "You grunt and a dribble runs down your leg.\n";
constexpr std::string_view NO_MORE_POOP = "There's none left.\n";

// The parts of a line: first word, second word, and the rest.
struct Parts {
  char* first = nullptr;
  char* second = nullptr;
  char* rest = nullptr;
};

// Where the object text of a command comes from.
enum class NounFrom { NONE, SECOND, REST };

// Takes the next token of `position` the way strtok does: skips leading
// delimiters, ends the token at the next delimiter with a zero byte, and
// leaves `position` just past it. Returns null when only delimiters are left.
char* nextToken(char*& position, const char* delimiters) {
  char* start = position + std::strspn(position, delimiters);
  if (*start == '\0') {
    position = start;
    return nullptr;
  }
  char* end = start + std::strcspn(start, delimiters);
  position = *end == '\0' ? end : end + 1;
  *end = '\0';
  return start;
}

// Splits `line` in place, exactly as strtok with " ", " ", "\n" and then "\n"
// on each part does: a tab belongs to a word, a newline that ends a word is
// cut off, and a word that is the newline alone keeps it.
Parts splitLine(char* line) {
  Parts parts;
  char* position = line;
  parts.first = nextToken(position, " ");
  parts.second = nextToken(position, " ");
  parts.rest = nextToken(position, "\n");
  for (char* part : {parts.first, parts.second, parts.rest}) {
    if (part != nullptr) {
      char* inPart = part;
      nextToken(inPart, "\n");
    }
  }
  return parts;
}

// Equal once A to Z are lower-cased; no other character is folded.
bool sameWord(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&lower](char x, char y) { return lower(x) == lower(y); });
}

void answerUnknownVerb(Console& console, const char* first) {
  // The typed word is printed as text: a percent sign in it is just a percent sign.
  const std::string_view word(first);
  std::string answer = "Sorry, I've never ";
  answer += word;
  answer += word.back() == 'e' ? "d before\n" : "ed before\n";
  console.write(answer);
}

void answerPoop(Game& game) {
  if (!game.pooped) {
    game.console().write(FIRST_POOP);
    game.pooped = true;
  } else {
    game.console().write(NO_MORE_POOP);
  }
}

void answerHelp(Game& game) {
  game.console().write(HELP_TEXT);
}

// One row of the classification table: a command whose first word is one of
// `first` and whose second word is one of `second` ("" takes any word) is
// `verb`, its object taken from `noun`; some rows the reader answers itself.
struct Row {
  std::string_view first;
  std::string_view second;
  Verb verb;
  NounFrom noun;
  void (*answer)(Game& game);
};

// The first row that matches decides, so the order of the rows is the rule:
// "look at" before "look", "read to" before "read".
constexpr std::array<Row, 22> ROWS = {{
    {"help", "", VERB_HANDLED, NounFrom::NONE, answerHelp},
    {"go walk run skedaddle saunter", "", VERB_GO, NounFrom::REST, nullptr},
    {"use utilize", "", VERB_USE, NounFrom::SECOND, nullptr},
    {"say", "", VERB_SAY, NounFrom::NONE, nullptr},
    {"", "dad?", VERB_SAY, NounFrom::NONE, nullptr},
    {"turn", "on", VERB_USE, NounFrom::REST, nullptr},
    {"look", "at", VERB_LOOK, NounFrom::REST, nullptr},
    {"check", "out", VERB_LOOK, NounFrom::REST, nullptr},
    {"look check see examine", "", VERB_LOOK, NounFrom::SECOND, nullptr},
    {"throw toss", "", VERB_THROW, NounFrom::SECOND, nullptr},
    {"grab", "", VERB_GRAB, NounFrom::SECOND, nullptr},
    {"unbuckle", "", VERB_UNBUCKLE, NounFrom::SECOND, nullptr},
    {"pick", "up", VERB_TAKE, NounFrom::REST, nullptr},
    {"acquire obtain pickup get take", "", VERB_TAKE, NounFrom::SECOND, nullptr},
    {"ply plyify pry", "", VERB_PRY, NounFrom::SECOND, nullptr},
    {"shoot", "", VERB_SHOOT, NounFrom::SECOND, nullptr},
    {"open", "", VERB_OPEN, NounFrom::SECOND, nullptr},
    {"read", "to", VERB_READ_TO, NounFrom::REST, nullptr},
    {"read", "", VERB_READ, NounFrom::SECOND, nullptr},
    {"switch", "", VERB_SWITCH, NounFrom::SECOND, nullptr},
    {"shift", "", VERB_SHIFT, NounFrom::SECOND, nullptr},
    {"poop", "", VERB_HANDLED, NounFrom::NONE, answerPoop},
}};

bool matches(const char* word, std::string_view words) {
  return words.empty() || isOneOf(word, words);
}

// What a command whose first word no row knows is: the reader's own answer.
constexpr Row UNKNOWN_VERB = {"", "", VERB_HANDLED, NounFrom::NONE, nullptr};

// Finds the command's row, and gives the answers the reader gives itself.
const Row& classify(Game& game, const Parts& parts) {
  for (const Row& row : ROWS) {
    if (matches(parts.first, row.first) && matches(parts.second, row.second)) {
      if (row.answer != nullptr) {
        row.answer(game);
      }
      return row;
    }
  }
  answerUnknownVerb(game.console(), parts.first);
  return UNKNOWN_VERB;
}

}  // namespace

bool wordsEqual(std::string_view a, std::string_view b) {
  return sameWord(a, b);
}

bool isOneOf(std::string_view word, std::string_view words) {
  while (!words.empty()) {
    const std::size_t space = words.find(' ');
    if (sameWord(word, words.substr(0, space))) {
      return true;
    }
    words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
  }
  return false;
}

std::optional<PromptLine> readPromptLine(Game& game) {
  game.console().waitFor(Show::LINE_WANTED, ">");
  PromptLine line{};
  if (game.console().readLine(line.data(), READ_LIMIT) == 0) {
    // The input is over: nothing more can be asked of the player.
    game.console().write("\n");
    game.console().quit();
    return std::nullopt;
  }
  return line;
}

Command readCommand(Game& game) {
  // The line outlives its parts, which point into it.
  std::optional<PromptLine> line;
  Parts parts;
  while (parts.second == nullptr) {
    line = readPromptLine(game);
    if (!line) {
      return {};
    }
    parts = splitLine(line->data());
  }
  const Row& row = classify(game, parts);
  Command command{row.verb, std::nullopt};
  // An object is text up to its first zero byte, as the line has it.
  if (row.noun == NounFrom::SECOND && parts.second != nullptr) {
    command.object = parts.second;
  } else if (row.noun == NounFrom::REST && parts.rest != nullptr) {
    command.object = parts.rest;
  }
  game.console().write("\n");
  return command;
}

}  // namespace tallowmere
