// How much of the player's own typing a front end keeps for Up and Down: the
// same on every front end that keeps it itself (the terminal's line editor,
// the page's input line).
#pragma once

#include <cstddef>

namespace tallowmere {

// How many of the lines entered in a game Up can bring back.
inline constexpr std::size_t LINES_RECALLED = 50;

}  // namespace tallowmere
