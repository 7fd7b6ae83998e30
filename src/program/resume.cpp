// The resume question, and the checkpoints written after each finished stage.
#include "program/resume.h"

#include <string>
#include <string_view>
#include <utility>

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
// Told when a progress file is there but cannot be read, around the system's
// own words for why; then the player chooses what becomes of it.
constexpr std::string_view NOT_READ_START = "Your progress could not be read (";
constexpr std::string_view NOT_READ_END = ").";
constexpr std::string_view REPLACE_QUESTION =
    "Start over and save over it? (Type Y, or N to play without saving)";

// Asks `question` until the player answers with Y, y, N or n; one character
// is one answer. Returns the answer, or 0 when the input has ended.
int askYesOrNo(Console& console, std::string_view question) {
  while (true) {
    printLine(console, question);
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

// A progress file that is there but cannot be read may still hold the
// player's progress (a failing disk, a file restored with the wrong owner),
// so a new game must not replace it unasked, and there is nothing to offer
// to resume. The player is told why, once, and chooses: start over, saving
// over it as any new game does; or play without saving, which leaves it as
// it is for a later game once the trouble is mended. Either way the story
// starts from the beginning. Returns 0, the checkpoint to start from.
int startOverOrKeep(Game& game, const std::string& why) {
  std::string notice(NOT_READ_START);
  notice += why;
  notice += NOT_READ_END;
  game.console().notice(notice);
  const int answer = askYesOrNo(game.console(), REPLACE_QUESTION);
  if (answer == 0) {
    game.console().quit();
  }
  game.savingOff = answer != 'Y' && answer != 'y';
  return 0;
}

}  // namespace

int loadLevel(Game& game) {
  std::string trouble = game.setup.progressStoreTrouble ? game.setup.progressStoreTrouble() : "";
  const Progress progress =
      trouble.empty() ? readProgress(game.setup.progressFolder) : Progress{0, std::move(trouble)};
  if (!progress.unreadable.empty()) {
    return startOverOrKeep(game, progress.unreadable);
  }
  const int level = progress.level;
  if (level == 0) {
    return 0;
  }
  const int answer = askYesOrNo(game.console(), RESUME_QUESTION);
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
  if (game.savingOff) {
    return false;
  }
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
