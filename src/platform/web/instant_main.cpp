// The page's game without its deliberate pauses: the build the browser tests
// drive, made for them alone.
#include "game/driver.h"
#include "platform/web/web_console.h"

int main() {
  tallowmere::preparePlayFolder();
  {
    tallowmere::WebConsole console(tallowmere::Pacing::INSTANT);
    const tallowmere::ConsoleScope scope(console);
    tallowmere::runGame();
  }
  tallowmere::announceGameOver();
  return 0;
}
