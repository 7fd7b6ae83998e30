// The whole of the page's program's work, from its command line to the news
// that the game is over, shared by the shipped page and its build without
// pauses.
#pragma once

#include "console/console.h"

namespace tallowmere {

// Answers the command line, or plays the game as the page's own text at the
// given pacing; either way then tells the page the game is over, and
// returns the program's exit status.
int playOnPage(int argc, char** argv, Pacing pacing);

}  // namespace tallowmere
