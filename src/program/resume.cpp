// The resume question, and the checkpoints written after each finished stage.
#include "program/resume.h"

#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "files/progress_file.h"

namespace tallowmere {
namespace {

constexpr std::string_view RESUME_QUESTION = "Would you like to load your progress? (Type Y or N)";
constexpr std::string_view RESUMED = "Loaded successfully";

// Asks until the player answers with Y, y, N or n; one character is one
// answer. Returns the answer, or 0 when the input has ended.
int askToResume(Console& console) {
  while (true) {
    printLine(console, RESUME_QUESTION);
    console.waitFor(Show::LINE_WANTED);
    const int answer = console.readChar();
    if (answer == END_OF_INPUT) {
      return 0;
    }
    console.clear();
    if (answer == 'Y' || answer == 'y' || answer == 'N' || answer == 'n') {
      return answer;
    }
  }
}

}  // namespace

int loadLevel(Game& game) {
  const int level = readProgress(game.setup.progressFolder);
  if (level == 0) {
    return 0;
  }
  const int answer = askToResume(game.console());
  if (answer == 0) {
    game.console().quit();
    return 0;
  }
  if (answer == 'Y' || answer == 'y') {
    printLine(game.console(), RESUMED);
    return level;
  }
  return 0;
}

void saveLevel(Game& game, int level) {
  // On failure the old checkpoint stays as it was, and the game goes on.
  static_cast<void>(writeProgress(game.setup.progressFolder, level));
}

}  // namespace tallowmere
