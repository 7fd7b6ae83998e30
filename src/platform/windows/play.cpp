// The whole of a Windows program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/windows/play.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "game/game.h"
#include "platform/windows/program_location.h"
#include "platform/windows/screen_reader.h"
#include "platform/windows/windows_console.h"
#include "program/command_line.h"
#include "program/driver.h"
#include "program/start.h"

namespace tallowmere {
namespace {

// Starts the program as startProgram does, with the help's part
// on the console, and with standard output and standard error in binary
// first, so that every line of an answer ends in "\n" alone, as everything the
// game writes does.
Start startProgramOnWindows(const CommandLine& commandLine) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return startProgram(commandLine, {TITLE_CARD_HELP, CONSOLE_HELP});
}

}  // namespace

int playOnWindowsConsole(int argc, char** argv, Pacing pacing) {
  // The command line is answered, or found wrong, and the transcript's file
  // opened, before the console is touched.
  CommandLine commandLine = readCommandLine(argc, argv);
  const Start start = startProgramOnWindows(commandLine);
  if (start.status != PLAY_THE_GAME) {
    return start.status;
  }
  // A console whose desktop runs a screen reader gets plain lines, unless
  // the player said either way; a pipe and a file are never asked about.
  DWORD outputMode = 0;
  if (!commandLine.plainChosen &&
      GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &outputMode) != 0 && screenReaderRuns()) {
    commandLine = heedScreenReader(commandLine);
  }
  std::optional<Transcript> transcript = startTranscript(start.transcriptFile);
  WindowsConsole screen(
      pacing, commandLine.plain ? ConsoleEscapes::NEVER : ConsoleEscapes::WHERE_UNDERSTOOD,
      commandLine.plain);
  Console console(screen);
  console.setTextSpeed(commandLine.speed);
  if (transcript) {
    console.keepTranscript(*transcript);
  }
  GameSetup setup(console);
  setup.plainForScreenReader = commandLine.plainForScreenReader;
  setup.cardFolders = titleCardFolders(programFolder());
  return runGame(std::move(setup));
}

}  // namespace tallowmere
