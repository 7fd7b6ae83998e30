// The order of the story: title, resume, then one fixed chain of cutscenes,
// levels and checkpoints.
#pragma once

#include "story/story.h"
#include "game/game.h"

namespace tallowmere {

// The whole game on the current console, with the title's fish as the front
// end asks. Always returns 0.
int runGame(TitleFish fish = TitleFish::SWIMMING);

void runHouseLevel(Game& game);
void runCarLevel(Game& game);
void runLakeLevel(Game& game);

}  // namespace tallowmere
