// The whole of the page's program's work, from its command line to the end
// of the game, shared by the shipped page and its build without pauses.
#pragma once

#include "console/console.h"

namespace tallowmere {

// Answers the command line, or plays the game as the page's own text at the
// given pacing (its end told to the page once, as the game's last value);
// returns the program's exit status.
int playOnPage(int argc, char** argv, Pacing pacing);

}  // namespace tallowmere
