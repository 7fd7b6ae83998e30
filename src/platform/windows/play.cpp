// The whole of a Windows program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/windows/play.h"

#include <utility>

#include "game/command_line.h"
#include "game/driver.h"
#include "game/game.h"
#include "platform/windows/program_location.h"
#include "platform/windows/windows_console.h"

namespace tallowmere {

int playOnWindowsConsole(int argc, char** argv, Pacing pacing) {
  // The command line is answered, or found wrong, before the console is
  // touched.
  const CommandLine commandLine = readCommandLine(argc, argv);
  if (const int status = answerCommandLineOnWindows(commandLine); status != PLAY_THE_GAME) {
    return status;
  }
  WindowsConsole screen(pacing);
  Console console(screen);
  console.setTextSpeed(commandLine.speed);
  GameSetup setup(console);
  setup.cardFolders = titleCardFolders(programFolder());
  return runGame(std::move(setup));
}

}  // namespace tallowmere
