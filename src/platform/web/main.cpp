// Tallowmere in a web page: the game played on the page's terminal widget.
#include "game/driver.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_console.h"

int main() {
  if (!tallowmere::preparePlayFolder()) {
    tallowmere::tellPageProgressNotKept();
  }
  {
    tallowmere::WebConsole console;
    const tallowmere::ConsoleScope scope(console);
    tallowmere::runGame(tallowmere::pageTitleFish());
  }
  tallowmere::announceGameOver();
  return 0;
}
