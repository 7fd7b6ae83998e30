// The game on the real terminal back end, without its deliberate pauses: the
// program the end-to-end tests and the benchmarks drive, built for them alone.
#include <utility>

#include "game/command_line.h"
#include "game/driver.h"
#include "game/game.h"
#include "platform/posix/program_location.h"
#include "platform/posix/terminal_console.h"

int main(int argc, char** argv) {
  const tallowmere::CommandLine commandLine = tallowmere::readCommandLine(argc, argv);
  if (const int status = tallowmere::answerCommandLine(
          commandLine, {tallowmere::titleCardHelp(), tallowmere::TERMINAL_HELP});
      status != tallowmere::PLAY_THE_GAME) {
    return status;
  }
  tallowmere::TerminalConsole terminal(tallowmere::Pacing::INSTANT);
  tallowmere::Console console(terminal);
  console.setTextSpeed(commandLine.speed);
  tallowmere::GameSetup setup(console);
  setup.cardFolders =
      tallowmere::titleCardFolders(tallowmere::programFolder(argc > 0 ? argv[0] : nullptr));
  return tallowmere::runGame(std::move(setup));
}
