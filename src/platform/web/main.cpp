// Tallowmere in a web page: the game played on the page's terminal widget.
#include "game/driver.h"
#include "platform/web/web_console.h"

int main() {
  tallowmere::preparePlayFolder();
  {
    tallowmere::WebConsole console;
    const tallowmere::ConsoleScope scope(console);
    tallowmere::runGame();
  }
  tallowmere::announceGameOver();
  return 0;
}
