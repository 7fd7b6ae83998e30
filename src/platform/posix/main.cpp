// Tallowmere: the program plays the game on the real terminal.
#include "game/driver.h"
#include "platform/posix/terminal_console.h"

int main() {
  tallowmere::TerminalConsole terminal;
  const tallowmere::ConsoleScope scope(terminal);
  return tallowmere::runGame();
}
