// The command reader: the prompt, splitting a line into words, and the table
// that turns words into verb codes.
#include "input/command_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"

namespace tallowmere {

int pooped = 0;

namespace {

// A read takes at most 28 characters: the line buffer is 30 bytes, but the
// read is told 29, newline and zero byte included.
constexpr std::size_t LINE_SIZE = 30;
constexpr std::size_t READ_LIMIT = 29;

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

bool isAnyOf(const char* word, std::initializer_list<const char*> choices) {
  for (const char* choice : choices) {
    if (wordsEqual(word, choice) != 0) {
      return true;
    }
  }
  return false;
}

void answerUnknownVerb(const char* first) {
  // The typed word is printed as text: a percent sign in it is just a percent sign.
  const std::string_view word(first);
  std::string answer = "Sorry, I've never ";
  answer += word;
  answer += word.back() == 'e' ? "d before\n" : "ed before\n";
  writeText(answer);
}

void answerPoop() {
  if (pooped == 0) {
    writeText(FIRST_POOP);
    pooped = 1;
  } else {
    writeText(NO_MORE_POOP);
  }
}

// The classification table: the first row whose test holds decides.
int classify(const Parts& parts, NounFrom* nounFrom) {
  const char* first = parts.first;
  const char* second = parts.second;
  *nounFrom = NounFrom::NONE;
  const auto with = [nounFrom](NounFrom from, int verb) {
    *nounFrom = from;
    return verb;
  };
  if (wordsEqual(first, "help") != 0) {
    writeText(HELP_TEXT);
    return VERB_HANDLED;
  }
  if (isAnyOf(first, {"go", "walk", "run", "skedaddle", "saunter"})) {
    return with(NounFrom::REST, VERB_GO);
  }
  if (isAnyOf(first, {"use", "utilize"})) {
    return with(NounFrom::SECOND, VERB_USE);
  }
  if (wordsEqual(first, "say") != 0 || wordsEqual(second, "dad?") != 0) {
    return VERB_SAY;
  }
  if (wordsEqual(first, "turn") != 0 && wordsEqual(second, "on") != 0) {
    return with(NounFrom::REST, VERB_USE);
  }
  const bool lookAt = wordsEqual(first, "look") != 0 && wordsEqual(second, "at") != 0;
  const bool checkOut = wordsEqual(first, "check") != 0 && wordsEqual(second, "out") != 0;
  if (lookAt || checkOut) {
    return with(NounFrom::REST, VERB_LOOK);
  }
  if (isAnyOf(first, {"look", "check", "see", "examine"})) {
    return with(NounFrom::SECOND, VERB_LOOK);
  }
  if (isAnyOf(first, {"throw", "toss"})) {
    return with(NounFrom::SECOND, VERB_THROW);
  }
  if (wordsEqual(first, "grab") != 0) {
    return with(NounFrom::SECOND, VERB_GRAB);
  }
  if (wordsEqual(first, "unbuckle") != 0) {
    return with(NounFrom::SECOND, VERB_UNBUCKLE);
  }
  if (wordsEqual(first, "pick") != 0 && wordsEqual(second, "up") != 0) {
    return with(NounFrom::REST, VERB_TAKE);
  }
  if (isAnyOf(first, {"acquire", "obtain", "pickup", "get", "take"})) {
    return with(NounFrom::SECOND, VERB_TAKE);
  }
  if (isAnyOf(first, {"ply", "plyify", "pry"})) {
    return with(NounFrom::SECOND, VERB_PRY);
  }
  if (wordsEqual(first, "shoot") != 0) {
    return with(NounFrom::SECOND, VERB_SHOOT);
  }
  if (wordsEqual(first, "open") != 0) {
    return with(NounFrom::SECOND, VERB_OPEN);
  }
  if (wordsEqual(first, "read") != 0) {
    return wordsEqual(second, "to") != 0 ? with(NounFrom::REST, VERB_READ_TO)
                                         : with(NounFrom::SECOND, VERB_READ);
  }
  if (wordsEqual(first, "switch") != 0) {
    return with(NounFrom::SECOND, VERB_SWITCH);
  }
  if (wordsEqual(first, "shift") != 0) {
    return with(NounFrom::SECOND, VERB_SHIFT);
  }
  if (wordsEqual(first, "poop") != 0) {
    answerPoop();
    return VERB_HANDLED;
  }
  answerUnknownVerb(first);
  return VERB_HANDLED;
}

void copyNoun(char* noun, const char* text) {
  const std::size_t length = std::min(std::strlen(text), NOUN_SIZE - 1);
  std::memcpy(noun, text, length);
  noun[length] = '\0';
}

}  // namespace

int wordsEqual(const char* a, const char* b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  while (*a != '\0' && *b != '\0') {
    if (lower(*a) != lower(*b)) {
      return 0;
    }
    ++a;
    ++b;
  }
  return *a == *b ? 1 : 0;
}

void readCommand(char* noun, int* verb) {
  std::array<char, LINE_SIZE> line{};
  Parts parts;
  while (parts.second == nullptr) {
    writeText(">");
    line.fill('\0');
    if (readLine(line.data(), READ_LIMIT) == 0) {
      // The input is over: nothing more can be asked of the player.
      writeText("\n");
      quitGame();
      *verb = VERB_HANDLED;
      return;
    }
    parts = splitLine(line.data());
  }
  NounFrom nounFrom = NounFrom::NONE;
  *verb = classify(parts, &nounFrom);
  const char* object = nounFrom == NounFrom::SECOND ? parts.second
                       : nounFrom == NounFrom::REST ? parts.rest
                                                    : nullptr;
  if (object != nullptr) {
    copyNoun(noun, object);
  }
  writeText("\n");
}

}  // namespace tallowmere
