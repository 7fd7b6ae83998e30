// The order of the story: title, resume, then one fixed chain of cutscenes,
// levels and checkpoints.
#pragma once

#include "game/game.h"
#include "story/story.h"

namespace tallowmere {

// A whole new game on the current console, with what its front end set up.
// Always returns 0.
int runGame(GameSetup setup);

void runHouseLevel(Game& game);
void runCarLevel(Game& game);
void runLakeLevel(Game& game);

}  // namespace tallowmere
