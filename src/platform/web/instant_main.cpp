// The page's game without its deliberate pauses: the build the browser tests
// drive, made for them alone.
#include "game/driver.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_console.h"

int main() {
  if (!tallowmere::preparePlayFolder()) {
    tallowmere::tellPageProgressNotKept();
  }
  {
    tallowmere::WebConsole console(tallowmere::Pacing::INSTANT);
    const tallowmere::ConsoleScope scope(console);
    tallowmere::runGame(tallowmere::pageTitleFish());
  }
  tallowmere::announceGameOver();
  return 0;
}
