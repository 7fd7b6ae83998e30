// The story around the levels: the title screen, the cutscenes, the title
// card and the closing credits.
#pragma once

namespace tallowmere {

// Whether the title's fish swims, or stands still for a player who asked
// for less motion.
enum class TitleFish { SWIMMING, STILL };

// The fish swims under the banner until a key and Enter are pressed; leaves
// a cleared screen.
void showTitleScreen(TitleFish fish = TitleFish::SWIMMING);
void animateTitle(TitleFish fish = TitleFish::SWIMMING);
// The fish at its first position, drawn once, with the same key tests and the
// same wait for Enter as the swimming one.
void holdTitleStill();
void drawTitleFrame(int position);

void introCutscene();
void fallCutscene();
void crashCutscene();

// The card from title.txt in two parts, then a wait for Enter.
void showTitleCard();
void rollCredits();

}  // namespace tallowmere
