// Tallowmere for Windows: the program plays the game on the real console.
#include <utility>

#include "game/command_line.h"
#include "game/driver.h"
#include "game/game.h"
#include "platform/windows/program_location.h"
#include "platform/windows/windows_console.h"

int main(int argc, char** argv) {
  // The command line is answered, or found wrong, before the console is
  // touched.
  const tallowmere::CommandLine commandLine = tallowmere::readCommandLine(argc, argv);
  if (const int status = tallowmere::answerCommandLineOnWindows(commandLine);
      status != tallowmere::PLAY_THE_GAME) {
    return status;
  }
  tallowmere::WindowsConsole screen;
  tallowmere::Console console(screen);
  console.setTextSpeed(commandLine.speed);
  tallowmere::GameSetup setup(console);
  setup.cardFolders = tallowmere::titleCardFolders(tallowmere::programFolder());
  return tallowmere::runGame(std::move(setup));
}
