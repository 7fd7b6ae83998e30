// Tallowmere: the program plays the game on the real terminal.
#include "console/terminal.h"
#include "game/driver.h"

int main() {
  tallowmere::TerminalConsole terminal;
  const tallowmere::ConsoleScope scope(terminal);
  return tallowmere::runGame();
}
