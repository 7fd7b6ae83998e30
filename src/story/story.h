// The story around the levels: the title screen, the cutscenes, the title
// card and the closing credits.
#pragma once

namespace tallowmere {

// The fish swims under the banner until a key and Enter are pressed; leaves
// a cleared screen.
void showTitleScreen();
void animateTitle();
void drawTitleFrame(int position);

void introCutscene();
void fallCutscene();
void crashCutscene();

// The card from title.txt in two parts, then a wait for Enter.
void showTitleCard();
void rollCredits();

}  // namespace tallowmere
