// The checkpoint kept in savefile.txt between runs.
#pragma once

namespace tallowmere {

// The checkpoint to resume from, after asking the player; 0 means from the
// beginning. When the input ends at the question, the game is told to quit.
int loadLevel();
// Stores a checkpoint, or silently keeps the old one when it cannot.
void saveLevel(int level);

}  // namespace tallowmere
