// What the web main tells the page around the game, and asks of it, beside
// the console: the page's notices and the player's wishes for the title.
#pragma once

namespace tallowmere {

// Tells the page that the browser keeps no files for the game, so that it
// can say, before play, that progress will not outlast the visit.
void tellPageProgressNotKept();

}  // namespace tallowmere
