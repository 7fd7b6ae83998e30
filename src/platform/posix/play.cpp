// The whole of a POSIX program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/posix/play.h"

#include <unistd.h>

#include "platform/posix/program_location.h"
#include "platform/posix/screen_reader.h"
#include "platform/posix/terminal_console.h"
#include "program/command_line.h"
#include "program/start.h"

namespace tallowmere {

int playOnTerminal(int argc, char** argv, Pacing pacing) {
  const CommandLine commandLine = readCommandLine(argc, argv);
  // A terminal whose desktop runs a screen reader gets plain lines, unless
  // the player said either way; a pipe and a file are never asked about.
  return playProgram(
      commandLine, {titleCardHelp(), TERMINAL_HELP},
      titleCardFolders(programFolder(argc > 0 ? argv[0] : nullptr)),
      [] { return isatty(STDOUT_FILENO) != 0 && screenReaderRuns(); },
      [&](const CommandLine& played) { return TerminalConsole(pacing, played.plain); });
}

}  // namespace tallowmere
