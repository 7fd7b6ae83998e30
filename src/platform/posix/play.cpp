// The whole of a POSIX program's work, from its command line to its exit
// status, shared by the shipped game and its build without pauses.
#include "platform/posix/play.h"

#include <optional>
#include <utility>

#include "game/game.h"
#include "platform/posix/program_location.h"
#include "platform/posix/terminal_console.h"
#include "program/command_line.h"
#include "program/driver.h"
#include "program/start.h"

namespace tallowmere {

int playOnTerminal(int argc, char** argv, Pacing pacing) {
  // The command line is answered, or found wrong, and the transcript's file
  // opened, before the terminal is touched.
  const CommandLine commandLine = readCommandLine(argc, argv);
  const Start start = startProgram(commandLine, {titleCardHelp(), TERMINAL_HELP});
  if (start.status != PLAY_THE_GAME) {
    return start.status;
  }
  std::optional<Transcript> transcript = startTranscript(start.transcriptFile);
  TerminalConsole terminal(pacing, commandLine.plain);
  Console console(terminal);
  console.setTextSpeed(commandLine.speed);
  if (transcript) {
    console.keepTranscript(*transcript);
  }
  GameSetup setup(console);
  setup.cardFolders = titleCardFolders(programFolder(argc > 0 ? argv[0] : nullptr));
  return runGame(std::move(setup));
}

}  // namespace tallowmere
