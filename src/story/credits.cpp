// The closing credits: two lines carried up the screen by empty lines.
#include <string_view>

#include "console/console.h"
#include "story/story.h"

namespace tallowmere {
namespace {

constexpr std::string_view CREATED_BY = "\t\t\t\t\t\tCreated by Varnholt";
constexpr std::string_view THANKS = "\t\t\t\t\t\tThanks for playing.";
// A silence before the credits, then empty lines that carry each credit up
// the screen: how many, and the pause after each.
constexpr int SILENCE_MS = 5000;
constexpr int LEAD_IN_LINES = 40;
constexpr int LEAD_IN_PAUSE_MS = 30;
constexpr int BETWEEN_LINES = 20;
constexpr int AFTER_LINES = 50;
constexpr int CARRY_PAUSE_MS = 100;

void scroll(Console& console, int lines, int pauseMs) {
  for (int i = 0; i < lines; ++i) {
    console.write("\n");
    console.sleep(pauseMs);
  }
}

}  // namespace

void rollCredits(Game& game) {
  game.console().sleep(SILENCE_MS);
  scroll(game.console(), LEAD_IN_LINES, LEAD_IN_PAUSE_MS);
  game.console().write(CREATED_BY);
  scroll(game.console(), BETWEEN_LINES, CARRY_PAUSE_MS);
  game.console().write(THANKS);
  scroll(game.console(), AFTER_LINES, CARRY_PAUSE_MS);
}

}  // namespace tallowmere
