// Where the game resumes, with the player's say-so, and the checkpoints it
// keeps on the way.
#pragma once

#include "game/game.h"

namespace tallowmere {

// The number to resume from, after asking the player; 0 means from the
// beginning. Any other number the player accepts is given as it is, checkpoint
// or not. When the input ends at the question, the game is told to quit. A
// progress file that is there but cannot be read is told, and the player
// chooses to start over and save over it, or to play without saving.
int loadLevel(Game& game);
// Stores a checkpoint. When it cannot, the old one stays and the game goes
// on, and the player is told why, the first time in a game: returns whether
// they were told now. Nothing is written in a game played without saving.
bool saveLevel(Game& game, int level);

}  // namespace tallowmere
