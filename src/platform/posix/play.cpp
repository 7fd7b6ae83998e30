// The whole of a POSIX program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/posix/play.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "game/game.h"
#include "platform/posix/program_location.h"
#include "platform/posix/screen_reader.h"
#include "platform/posix/terminal_console.h"
#include "program/command_line.h"
#include "program/driver.h"
#include "program/start.h"

namespace tallowmere {

int playOnTerminal(int argc, char** argv, Pacing pacing) {
  // The command line is answered, or found wrong, and the transcript's file
  // opened, before the terminal is touched.
  CommandLine commandLine = readCommandLine(argc, argv);
  const Start start = startProgram(commandLine, {titleCardHelp(), TERMINAL_HELP});
  if (start.status != PLAY_THE_GAME) {
    return start.status;
  }
  // A terminal whose desktop runs a screen reader gets plain lines, unless
  // the player said either way; a pipe and a file are never asked about.
  if (!commandLine.plainChosen && isatty(STDOUT_FILENO) != 0 && screenReaderRuns()) {
    commandLine = heedScreenReader(commandLine);
  }
  std::optional<Transcript> transcript = startTranscript(start.transcriptFile);
  TerminalConsole terminal(pacing, commandLine.plain);
  Console console(terminal);
  console.setTextSpeed(commandLine.speed);
  if (transcript) {
    console.keepTranscript(*transcript);
  }
  GameSetup setup(console);
  setup.plainForScreenReader = commandLine.plainForScreenReader;
  setup.cardFolders = titleCardFolders(programFolder(argc > 0 ? argv[0] : nullptr));
  return runGame(std::move(setup));
}

}  // namespace tallowmere
