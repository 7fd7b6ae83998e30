// The whole of a POSIX program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/posix/play.h"

#include <utility>

#include "game/game.h"
#include "platform/posix/program_location.h"
#include "platform/posix/terminal_console.h"
#include "program/command_line.h"
#include "program/driver.h"

namespace tallowmere {

int playOnTerminal(int argc, char** argv, Pacing pacing) {
  // The command line is answered, or found wrong, before the terminal is
  // touched.
  const CommandLine commandLine = readCommandLine(argc, argv);
  if (const int status = answerCommandLine(commandLine, {titleCardHelp(), TERMINAL_HELP});
      status != PLAY_THE_GAME) {
    return status;
  }
  TerminalConsole terminal(pacing);
  Console console(terminal);
  console.setTextSpeed(commandLine.speed);
  GameSetup setup(console);
  setup.cardFolders = titleCardFolders(programFolder(argc > 0 ? argv[0] : nullptr));
  return runGame(std::move(setup));
}

}  // namespace tallowmere
