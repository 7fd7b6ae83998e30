// The whole of a POSIX program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#pragma once

#include "console/console.h"

namespace tallowmere {

// Answers the command line, or plays the game on the real terminal at the
// given pacing with the title card's folders from the program's own; returns
// the program's exit status.
int playOnTerminal(int argc, char** argv, Pacing pacing);

}  // namespace tallowmere
