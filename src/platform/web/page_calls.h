// What the page's program tells and asks the page beside the console: the
// game's own rules that the page's script keeps too, and the player's wishes
// for the title.
#pragma once

#include "game/game.h"

namespace tallowmere {

// Tells the page's script, before anything is shown, what it must do as the
// game does: the number of each kind of value the console sends, how many
// lines Up brings back, where the transcript of the visit is kept, and the
// title's instructions, which it also says in words.
void tellPageTheGamesRules();

// The title's fish as the player's browser asks: standing still when it asks
// for less motion.
TitleFish pageTitleFish();

}  // namespace tallowmere
