// The story around the levels: the title screen, the cutscenes, the title
// card and the closing credits.
#pragma once

#include <string_view>

#include "game/game.h"

namespace tallowmere {

// The fish swims under the banner until a key and Enter are pressed; leaves
// a cleared screen.
void showTitleScreen(Game& game, TitleFish fish = TitleFish::SWIMMING);
void animateTitle(Game& game, TitleFish fish = TitleFish::SWIMMING);
// The fish at its first position, drawn once, with the same key tests and the
// same wait for Enter as the swimming one.
void holdTitleStill(Game& game);
void drawTitleFrame(Game& game, int position);

// The title's two lines of instructions, as each frame shows them below the
// fish, for a front end that tells the title in words as well.
struct TitleInstructions {
  std::string_view start;  // what to press to start playing
  std::string_view tips;   // where to find help during the game
};
TitleInstructions titleInstructions();

void introCutscene(Game& game);
void fallCutscene(Game& game);
void crashCutscene(Game& game);

// The card from title.txt in two parts, then a wait for Enter.
void showTitleCard(Game& game);
void rollCredits(Game& game);

}  // namespace tallowmere
