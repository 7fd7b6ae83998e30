// The whole of a POSIX program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/posix/play.h"

#include "platform/posix/program_location.h"
#include "platform/posix/terminal_console.h"
#include "program/command_line.h"
#include "program/start.h"

namespace tallowmere {

int playOnTerminal(int argc, char** argv, Pacing pacing) {
  const CommandLine commandLine = readCommandLine(argc, argv);
  return playProgram(commandLine, {titleCardHelp(), TERMINAL_HELP},
                     titleCardFolders(programFolder(argc > 0 ? argv[0] : nullptr)),
                     [&] { return TerminalConsole(pacing, commandLine.plain); });
}

}  // namespace tallowmere
