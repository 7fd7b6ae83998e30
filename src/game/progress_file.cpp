// The progress file: one number, read once at start-up and replaced whole
// after every finished stage.
#include "game/progress_file.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "game/durable_file.h"
#include "game/file.h"

namespace tallowmere {
namespace {

constexpr const char* SAVE_FILE = "savefile.txt";
constexpr std::string_view RESUME_QUESTION = "Would you like to load your progress? (Type Y or N)";
constexpr std::string_view RESUMED = "Loaded successfully";

// Reads a number the way "%d" does: white space, a sign, digits, and the rest
// ignored. Nothing readable gives 0; a number too large for an int gives the
// nearest int, which is no checkpoint the game knows.
int readCheckpoint(std::FILE* file) {
  int c = std::getc(file);
  while (c != EOF && std::isspace(c) != 0) {
    c = std::getc(file);
  }
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(file);
  }
  long long magnitude = 0;
  bool outOfRange = false;
  while (c != EOF && std::isdigit(c) != 0) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) {
      outOfRange = true;
      magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    c = std::getc(file);
  }
  if (negative) {
    return static_cast<int>(-magnitude);  // INT_MIN at the most
  }
  return outOfRange || magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

// Asks until the player answers with Y, y, N or n; one character is one
// answer. Returns the answer, or 0 when the input has ended.
int askToResume() {
  while (true) {
    printLine(RESUME_QUESTION);
    const int answer = readChar();
    if (answer == END_OF_INPUT) {
      return 0;
    }
    clearScreen();
    if (answer == 'Y' || answer == 'y' || answer == 'N' || answer == 'n') {
      return answer;
    }
  }
}

}  // namespace

int loadLevel() {
  int level = 0;
  const File file(std::fopen(SAVE_FILE, "r"));
  if (!file) {
    return 0;
  }
  level = readCheckpoint(file.get());
  if (level == 0) {
    return 0;
  }
  const int answer = askToResume();
  if (answer == 0) {
    quitGame();
    return 0;
  }
  if (answer == 'Y' || answer == 'y') {
    printLine(RESUMED);
    return level;
  }
  return 0;
}

void saveLevel(int level) {
  // On failure the old checkpoint stays as it was, and the game goes on.
  static_cast<void>(replaceFileDurably(SAVE_FILE, std::to_string(level)));
}

}  // namespace tallowmere
