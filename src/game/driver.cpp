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
void playFrom(int level) {
  if (level == FROM_THE_START) {
    introCutscene();
    saveLevel(INTRO_SEEN);
    clearScreen();
  }
  if (level <= INTRO_SEEN) {
    runHouseLevel();
    if (quittingGame()) {
      return;
    }
    saveLevel(HOUSE_DONE);
  }
  if (level <= HOUSE_DONE) {
    fallCutscene();
    runCarLevel();
    if (quittingGame()) {
      return;
    }
    saveLevel(CAR_DONE);
  }
  crashCutscene();
  runLakeLevel();
  if (quittingGame()) {
    return;
  }
  rollCredits();
  saveLevel(FROM_THE_START);
}

}  // namespace

void runHouseLevel() {
  InventoryList inventory;
  addItem(&inventory, makeItem(0, "gun", 6));
  bedroomScene(&inventory);
}

void runCarLevel() {
  InventoryList inventory;
  carScene(&inventory);
}

void runLakeLevel() {
  InventoryList inventory;
  lakeScene(&inventory);
}

int runGame(TitleFish fish) {
  setConsoleColours();
  showTitleScreen(fish);
  const int level = loadLevel();
  // Any other checkpoint the player accepted ends the game right here.
  if (!quittingGame() && level >= FROM_THE_START && level <= CAR_DONE) {
    playFrom(level);
  }
  return 0;
}

}  // namespace tallowmere
