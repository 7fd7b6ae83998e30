// The game driver: the only place that knows the order of the story.
#include "game/driver.h"

#include "console/console.h"
#include "game/progress_file.h"
#include "inventory/inventory.h"
#include "scenes/scenes.h"
#include "story/story.h"

namespace tallowmere {
namespace {

// Where the chain is entered, by checkpoint.
enum Checkpoint : int {
  FROM_THE_START = 0,
  INTRO_SEEN = 1,
  HOUSE_DONE = 2,
  CAR_DONE = 3,
};

// The chain from `level` to the credits. A stage cut short by the end of
// input writes no checkpoint after it: the game just stops.
void playFrom(Game& game, int level) {
  if (level == FROM_THE_START) {
    introCutscene(game);
    saveLevel(INTRO_SEEN);
    clearScreen();
  }
  if (level <= INTRO_SEEN) {
    runHouseLevel(game);
    if (quittingGame()) {
      return;
    }
    saveLevel(HOUSE_DONE);
  }
  if (level <= HOUSE_DONE) {
    fallCutscene(game);
    runCarLevel(game);
    if (quittingGame()) {
      return;
    }
    saveLevel(CAR_DONE);
  }
  crashCutscene(game);
  runLakeLevel(game);
  if (quittingGame()) {
    return;
  }
  rollCredits(game);
  saveLevel(FROM_THE_START);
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

int runGame(TitleFish fish) {
  Game game;
  setConsoleColours();
  showTitleScreen(game, fish);
  const int level = loadLevel();
  // Any other checkpoint the player accepted ends the game right here.
  if (!quittingGame() && level >= FROM_THE_START && level <= CAR_DONE) {
    playFrom(game, level);
  }
  return 0;
}

}  // namespace tallowmere
