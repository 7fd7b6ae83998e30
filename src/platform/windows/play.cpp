// The whole of a Windows program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/windows/play.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/windows/program_location.h"
#include "platform/windows/windows_console.h"
#include "program/command_line.h"
#include "program/start.h"

namespace tallowmere {

int playOnWindowsConsole(int argc, char** argv, Pacing pacing) {
  // Standard output and standard error in binary first, so that every line
  // of an answer ends in "\n" alone, as everything the game writes does.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const CommandLine commandLine = readCommandLine(argc, argv);
  return playProgram(
      commandLine, {TITLE_CARD_HELP, CONSOLE_HELP}, titleCardFolders(programFolder()), [&] {
        return WindowsConsole(
            pacing, commandLine.plain ? ConsoleEscapes::NEVER : ConsoleEscapes::WHERE_UNDERSTOOD,
            commandLine.plain);
      });
}

}  // namespace tallowmere
