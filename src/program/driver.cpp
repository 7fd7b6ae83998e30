// The game driver: the only place that knows the order of the story.
#include "program/driver.h"

#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/paced_text.h"
#include "files/progress_file.h"
#include "inventory/inventory.h"
#include "program/resume.h"
#include "scenes/scenes.h"
#include "story/story.h"

namespace tallowmere {
namespace {

// Said before the title when the game chose plain lines by itself, for the
// screen reader the desktop runs.
constexpr std::string_view PLAIN_FOR_SCREEN_READER =
    "A screen reader is listening, so the story is told in plain lines (--no-plain turns them "
    "off).";

// The chain from checkpoint `level` to the credits. A stage cut short by the end of
// input writes no checkpoint after it: the game just stops.
void playFrom(Game& game, int level) {
  if (level == FROM_THE_START) {
    introCutscene(game);
    // The screen is cleared first (a clear is shown with what follows it),
    // so that a notice of a checkpoint not kept opens the first room's
    // screen, where the player sees it.
    game.console().clear();
    saveLevel(game, INTRO_SEEN);
  }
  if (level <= INTRO_SEEN) {
    runHouseLevel(game);
    if (game.console().quitting()) {
      return;
    }
    saveLevel(game, HOUSE_DONE);
  }
  if (level <= HOUSE_DONE) {
    fallCutscene(game);
    runCarLevel(game);
    if (game.console().quitting()) {
      return;
    }
    saveLevel(game, CAR_DONE);
  }
  crashCutscene(game);
  runLakeLevel(game);
  if (game.console().quitting()) {
    return;
  }
  rollCredits(game);
  // A screen of the game's own goes away with the game: a notice after the
  // credits stays until the player has read it and pressed Enter.
  if (saveLevel(game, FROM_THE_START) && game.console().features().ownScreen) {
    flushLine(game.console());
  }
}

}  // namespace

// Each level starts with items of its own: nothing carries over from one
// level to the next.
void runHouseLevel(Game& game) {
  Inventory inventory;
  addItem(inventory, makeItem("gun"));
  bedroomScene(game, inventory);
}

void runCarLevel(Game& game) {
  Inventory inventory;
  carScene(game, inventory);
}

void runLakeLevel(Game& game) {
  Inventory inventory;
  lakeScene(game, inventory);
}

int runGame(GameSetup setup) {
  Game game(std::move(setup));
  game.console().setColours();
  if (game.setup.plainForScreenReader) {
    game.console().notice(PLAIN_FOR_SCREEN_READER);
  }
  showTitleScreen(game, game.setup.titleFish);
  const int level = loadLevel(game);
  // Any other number the player accepted ends the game right here.
  if (!game.console().quitting() && isCheckpoint(level)) {
    playFrom(game, level);
  }
  game.console().endGame();
  return 0;
}

}  // namespace tallowmere
