// The game on the real terminal back end, without its deliberate pauses: the
// program the end-to-end tests and the benchmarks drive, built for them alone.
#include "game/driver.h"
#include "platform/posix/terminal_console.h"

int main() {
  tallowmere::TerminalConsole terminal(tallowmere::Pacing::INSTANT);
  const tallowmere::ConsoleScope scope(terminal);
  return tallowmere::runGame();
}
