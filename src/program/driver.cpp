// The game driver: the only place that knows the order of the story.
#include "program/driver.h"

#include <utility>

#include "console/console.h"
#include "files/progress_file.h"
#include "inventory/inventory.h"
#include "program/resume.h"
#include "scenes/scenes.h"
#include "story/story.h"

namespace tallowmere {
namespace {

// The chain from checkpoint `level` to the credits. A stage cut short by the end of
// input writes no checkpoint after it: the game just stops.
void playFrom(Game& game, int level) {
  if (level == FROM_THE_START) {
    introCutscene(game);
    saveLevel(game, INTRO_SEEN);
    game.console().clear();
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
  saveLevel(game, FROM_THE_START);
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
