// What the real program shows, spelled out byte for byte for the tests that
// run it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tallowmere::e2e {

// The terminal back end's escapes, written out here rather than taken from
// the game, so that a change to them is seen by these tests.
inline constexpr char ESC = '\x1b';
inline constexpr std::string_view COLOURS_SET = "\x1b[97;46m";
inline constexpr std::string_view CLEAR = "\x1b[H\x1b[2J";
inline constexpr std::string_view RESET = "\x1b[0m";

// What the Enter key sends on a terminal.
inline constexpr std::string_view ENTER = "\r";
inline constexpr std::string_view BANNER = "TALLOWMERE\n";
inline constexpr std::string_view RESUME_QUESTION =
    "Would you like to load your progress? (Type Y or N)\n";
inline constexpr std::string_view RESUMED = "Loaded successfully\n";
inline constexpr std::string_view INTRO_START = "The clock strikes three";

// One frame of the title screen with the fish at `position`, 1 to 5.
inline std::string titleFrame(int position) {
  constexpr std::array<std::string_view, 4> FISH = {
      "   _.-=-._     .-,\n",
      " .'       \"-.,' / \n",
      "(          _.  <\n",
      " `=.____.=\"  `._\\\n",
  };
  std::string frame(BANNER);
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

// `count` whole sweeps of the fish, out to the right and back, each frame
// followed by `clear` (nothing at all when the output is not a terminal).
inline std::string titleSweeps(std::size_t count, std::string_view clear) {
  constexpr std::array<int, 8> SWEEP = {1, 2, 3, 4, 5, 4, 3, 2};
  std::string sweeps;
  for (std::size_t i = 0; i < count; ++i) {
    for (const int position : SWEEP) {
      sweeps += titleFrame(position);
      sweeps += clear;
    }
  }
  return sweeps;
}

inline constexpr std::size_t FRAMES_PER_SWEEP = 8;

}  // namespace tallowmere::e2e
