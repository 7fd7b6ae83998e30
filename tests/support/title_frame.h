// The title screen's frames as the player must see them, spelled out byte for
// byte, for the tests that play the title in-process and those that watch the
// real program draw it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tallowmere::testing {

inline constexpr std::string_view TITLE_BANNER = "TALLOWMERE\n";

// The frames with the fish at positions 1 to 5: it moves one column right
// per position; the banner and the instructions stay.
inline constexpr std::array<std::string_view, 5> TITLE_FRAMES = {
    // position 1
    "TALLOWMERE\n"
    "   _.-=-._     .-,\n"
    " .'       \"-.,' / \n"
    "(          _.  <\n"
    " `=.____.=\"  `._\\\n"
    "\n"
    "Press any key to start playing!\n"
    "Type \"help me\" during the game if you need tips!\n",
    // position 2
    "TALLOWMERE\n"
    "    _.-=-._     .-,\n"
    "  .'       \"-.,' / \n"
    " (          _.  <\n"
    "  `=.____.=\"  `._\\\n"
    "\n"
    "Press any key to start playing!\n"
    "Type \"help me\" during the game if you need tips!\n",
    // position 3
    "TALLOWMERE\n"
    "     _.-=-._     .-,\n"
    "   .'       \"-.,' / \n"
    "  (          _.  <\n"
    "   `=.____.=\"  `._\\\n"
    "\n"
    "Press any key to start playing!\n"
    "Type \"help me\" during the game if you need tips!\n",
    // position 4
    "TALLOWMERE\n"
    "      _.-=-._     .-,\n"
    "    .'       \"-.,' / \n"
    "   (          _.  <\n"
    "    `=.____.=\"  `._\\\n"
    "\n"
    "Press any key to start playing!\n"
    "Type \"help me\" during the game if you need tips!\n",
    // position 5
    "TALLOWMERE\n"
    "       _.-=-._     .-,\n"
    "     .'       \"-.,' / \n"
    "    (          _.  <\n"
    "     `=.____.=\"  `._\\\n"
    "\n"
    "Press any key to start playing!\n"
    "Type \"help me\" during the game if you need tips!\n",
};

// One frame with the fish at `position`, 1 to 5.
inline std::string titleFrame(int position) {
  return std::string(TITLE_FRAMES.at(static_cast<std::size_t>(position - 1)));
}

// The fish's positions in one sweep, out to the right and back.
inline constexpr std::array<int, 8> SWEEP_POSITIONS = {1, 2, 3, 4, 5, 4, 3, 2};

}  // namespace tallowmere::testing
