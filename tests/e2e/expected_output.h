// What the real program shows, spelled out byte for byte for the tests that
// run it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/redirected_runs.h"
#include "support/title_frame.h"

namespace tallowmere::e2e {

// The terminal back end's escapes, written out here rather than taken from
// the game, so that a change to them is seen by these tests.
inline constexpr char ESC = '\x1b';
inline constexpr std::string_view COLOURS_SET = "\x1b[97;46m";
inline constexpr std::string_view CLEAR = "\x1b[H\x1b[2J";
inline constexpr std::string_view RESET = "\x1b[0m";
// The game's own screen, and the shell's given back.
inline constexpr std::string_view ENTER_SCREEN = "\x1b[?1049h";
inline constexpr std::string_view LEAVE_SCREEN = "\x1b[?1049l";
// The last bytes on every way out of a game with colours on a terminal.
inline constexpr std::string_view COLOURS_RESET_AND_SCREEN_LEFT = "\x1b[0m\x1b[?1049l";

// What the Enter key sends on a terminal.
inline constexpr std::string_view ENTER = "\r";
inline constexpr std::string_view BANNER = testing::TITLE_BANNER;
using testing::INTRO_START;
using testing::RESUME_QUESTION;
using testing::RESUMED;

using testing::titleFrame;

// `count` whole sweeps of the fish, out to the right and back, each frame
// followed by `clear` (nothing at all when the output is not a terminal).
inline std::string titleSweeps(std::size_t count, std::string_view clear) {
  std::string sweeps;
  for (std::size_t i = 0; i < count; ++i) {
    for (const int position : testing::SWEEP_POSITIONS) {
      sweeps += titleFrame(position);
      sweeps += clear;
    }
  }
  return sweeps;
}

inline constexpr std::size_t FRAMES_PER_SWEEP = testing::SWEEP_POSITIONS.size();

}  // namespace tallowmere::e2e
