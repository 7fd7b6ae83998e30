// The whole of a Windows program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/windows/play.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/windows/program_location.h"
#include "platform/windows/screen_reader.h"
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
  // A console whose desktop runs a screen reader gets plain lines, unless
  // the player said either way; a pipe and a file are never asked about.
  const auto screenReaderListens = [] {
    DWORD outputMode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &outputMode) != 0 && screenReaderRuns();
  };
  return playProgram(
      commandLine, {TITLE_CARD_HELP, CONSOLE_HELP}, titleCardFolders(programFolder()),
      screenReaderListens, [&](const CommandLine& played) {
        return WindowsConsole(
            pacing, played.plain ? ConsoleEscapes::NEVER : ConsoleEscapes::WHERE_UNDERSTOOD,
            played.plain);
      });
}

}  // namespace tallowmere
