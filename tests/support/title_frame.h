// The title screen's frame as the player must see it, for the tests that
// play the title in-process and those that watch the real program draw it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tallowmere::testing {

inline constexpr std::string_view TITLE_BANNER = "TALLOWMERE\n";

// One frame with the fish at `position`, 1 to 5: each fish line moves one
// space further right per position; the banner and the instructions stay.
inline std::string titleFrame(int position) {
  constexpr std::array<std::string_view, 4> FISH = {
      "   _.-=-._     .-,\n",
      " .'       \"-.,' / \n",
      "(          _.  <\n",
      " `=.____.=\"  `._\\\n",
  };
  std::string frame(TITLE_BANNER);
  for (const std::string_view line : FISH) {
    frame.append(static_cast<std::size_t>(position - 1), ' ');
    frame += line;
  }
  frame +=
      "\n"
      "Press any key to start playing!\n"
      "Type \"help me\" during the game if you need tips!\n";
  return frame;
}

// The fish's positions in one sweep, out to the right and back.
inline constexpr std::array<int, 8> SWEEP_POSITIONS = {1, 2, 3, 4, 5, 4, 3, 2};

}  // namespace tallowmere::testing
