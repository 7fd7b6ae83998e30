// The order of the story: title, resume, then one fixed chain of cutscenes,
// levels and checkpoints.
#pragma once

namespace tallowmere {

// The whole game on the current console. Always returns 0.
int runGame();

void runHouseLevel();
void runCarLevel();
void runLakeLevel();

}  // namespace tallowmere
