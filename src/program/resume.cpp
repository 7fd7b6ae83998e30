// The resume question, and the checkpoints written after each finished stage.
#include "program/resume.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "files/progress_file.h"

namespace tallowmere {
namespace {

constexpr std::string_view RESUME_QUESTION = "Would you like to load your progress? (Type Y or N)";
constexpr std::string_view RESUMED = "Loaded successfully";
// Told when a checkpoint cannot be kept, around the system's own words for
// why.
constexpr std::string_view NOT_SAVED_START = "Your progress could not be saved (";
constexpr std::string_view NOT_SAVED_END = ").";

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

bool saveLevel(Game& game, int level) {
  // On failure the old checkpoint stays as it was, and the game goes on. A
  // player told once knows that this game's progress is not safe: the notice
  // does not come back at every later stage.
  const Replaced saved = writeProgress(game.setup.progressFolder, level);
  if (saved.done || game.saveFailureTold) {
    return false;
  }
  game.saveFailureTold = true;
  std::string notice(NOT_SAVED_START);
  notice += saved.failure;
  notice += NOT_SAVED_END;
  game.console().notice(notice);
  return true;
}

}  // namespace tallowmere
