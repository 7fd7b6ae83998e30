// The game on the real terminal back end without its pauses, for measuring
// whole playthroughs when the end-to-end tests' own copy is not built.
#include "console/terminal.h"
#include "game/driver.h"

int main() {
  tallowmere::TerminalConsole terminal(tallowmere::Pacing::INSTANT);
  const tallowmere::ConsoleScope scope(terminal);
  return tallowmere::runGame();
}
