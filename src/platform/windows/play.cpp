// The whole of a Windows program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/windows/play.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <utility>

#include "game/game.h"
#include "platform/windows/program_location.h"
#include "platform/windows/windows_console.h"
#include "program/command_line.h"
#include "program/driver.h"

namespace tallowmere {
namespace {

// Answers the command line as answerCommandLine does, with the help's part
// on the console, and with standard output and standard error in binary
// first, so that every line of an answer ends in "\n" alone, as everything the
// game writes does.
int answerCommandLineOnWindows(const CommandLine& commandLine) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return answerCommandLine(commandLine, {TITLE_CARD_HELP, CONSOLE_HELP});
}

}  // namespace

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
