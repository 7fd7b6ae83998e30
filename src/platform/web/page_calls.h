// What the page's program tells the page around the game, and asks of it,
// beside the console: the page's notices and the player's wishes for the title.
#pragma once

#include "game/game.h"

namespace tallowmere {

// Tells the page that the browser keeps no files for the game, so that it
// can say, before play, that progress will not outlast the visit.
void tellPageProgressNotKept();

// The title's fish as the player's browser asks: standing still when it asks
// for less motion.
TitleFish pageTitleFish();

}  // namespace tallowmere
