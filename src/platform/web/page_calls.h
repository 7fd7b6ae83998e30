// What the page's program asks of the page beside the console: the player's
// wishes for the title.
#pragma once

#include "game/game.h"

namespace tallowmere {

// The title's fish as the player's browser asks: standing still when it asks
// for less motion.
TitleFish pageTitleFish();

}  // namespace tallowmere
