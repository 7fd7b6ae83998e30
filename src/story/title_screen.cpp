// The title screen: a fish swims back and forth under the banner (or, for a
// player who asked for less motion, rests there) until the player presses a
// key and then Enter.
#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "story/story.h"

namespace tallowmere {
namespace {

constexpr std::string_view BANNER = "TALLOWMERE\n";
// The fish at position 1; each further position adds one space before every line.
constexpr std::array<std::string_view, 4> FISH = {
    "   _.-=-._     .-,\n",
    " .'       \"-.,' / \n",
    "(          _.  <\n",
    " `=.____.=\"  `._\\\n",
};
// The instructions, below the fish after an empty line.
constexpr std::string_view START_LINE = "Press any key to start playing!";
constexpr std::string_view TIPS_LINE = "Type \"help me\" during the game if you need tips!";

// One sweep of the fish: out to the right and back.
constexpr std::array<int, 8> SWEEP = {1, 2, 3, 4, 5, 4, 3, 2};
constexpr int FRAME_MS = 100;
constexpr int SWEEP_MS = FRAME_MS * static_cast<int>(SWEEP.size());

}  // namespace

void drawTitleFrame(Game& game, int position) {
  std::string frame(BANNER);
  const std::string indent(static_cast<std::size_t>(position > 1 ? position - 1 : 0), ' ');
  for (const std::string_view line : FISH) {
    frame += indent;
    frame += line;
  }
  frame += '\n';
  frame += START_LINE;
  frame += '\n';
  frame += TIPS_LINE;
  frame += '\n';
  game.console().showTitleFrame(frame);  // in one piece, so it never flickers half-drawn
}

TitleInstructions titleInstructions() {
  return {START_LINE, TIPS_LINE};
}

void animateTitle(Game& game, TitleFish fish) {
  game.console().waitFor(Show::KEY_WANTED);
  // Where nothing shown can be drawn over, a swimming fish would only pile
  // frame upon frame: it stands still.
  if (fish == TitleFish::STILL || game.console().features().linesOnly) {
    holdTitleStill(game);
    return;
  }
  // The key test comes once a sweep, never between frames: a key pressed
  // mid-sweep lets the sweep finish, and the wait for Enter is on a blank screen.
  while (!game.console().keyPressed()) {
    for (const int position : SWEEP) {
      drawTitleFrame(game, position);
      game.console().sleep(FRAME_MS);
      game.console().clear();
    }
  }
  flushLine(game.console());
}

void holdTitleStill(Game& game) {
  // The fish at the start of its sweep, drawn once, and the key test as
  // often as the swimming fish makes it, so a key is seen no later.
  bool drawn = false;
  while (!game.console().keyPressed()) {
    if (!drawn) {
      drawTitleFrame(game, SWEEP.front());
      drawn = true;
    }
    game.console().sleep(SWEEP_MS);
  }
  // As with the swimming fish, the wait for Enter is on a blank screen.
  if (drawn) {
    game.console().clear();
  }
  flushLine(game.console());
}

void showTitleScreen(Game& game, TitleFish fish) {
  animateTitle(game, fish);
  game.console().clear();
}

}  // namespace tallowmere
