// What every program of the game does between its command line and its
// console: answering the command line, and opening the transcript the player
// asked for, before anything else is touched.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/transcript.h"
#include "files/file.h"
#include "game/game.h"
#include "program/command_line.h"

namespace tallowmere {

// How a program starts.
struct Start {
  // PLAY_THE_GAME, or the exit status of a program that ends here.
  int status = PLAY_THE_GAME;
  // The transcript's file, open for appending; none when none was asked for.
  File transcriptFile;
};

// Answers --help, --version and a mistake (see answerCommandLine), then opens
// the file of --transcript for appending. A file that cannot be opened is
// told on standard error in one line, and the program ends with MISUSED:
// neither the console nor the progress file has been touched.
Start startProgram(const CommandLine& commandLine, const FrontEndHelp& help);

// The transcript of this game in `file`, headed with the game's version and
// the local time; none without a file.
std::optional<Transcript> startTranscript(const File& file);

// Plays the game on `backend` as the command line asks (its text speed), with
// `transcript` kept if there is one, the title card looked for in
// `cardFolders`, the title's fish as `titleFish`, and the progress folder's
// files brought in from a store of the front end's own where it gives
// `progressStoreTrouble` (see GameSetup); returns the program's exit status.
int playOn(ConsoleBackend& backend, const CommandLine& commandLine,
           std::optional<Transcript>& transcript, std::vector<std::filesystem::path> cardFolders,
           TitleFish titleFish = TitleFish::SWIMMING,
           std::function<std::string()> progressStoreTrouble = {});

// The whole of a program's work on a console of its own, from its command
// line to its exit status, the same for every front end that starts the
// game itself: the command line answered and the transcript's file opened
// before the console is touched; then, unless the player chose plain lines
// or not, the lines made plain where `screenReaderListens()` says the
// desktop runs a screen reader (see heedScreenReader); only then the front
// end's back end made, by `makeBackend(commandLine)`, and the game played
// on it.
template <typename ScreenReaderListens, typename MakeBackend>
int playProgram(CommandLine commandLine, const FrontEndHelp& help,
                std::vector<std::filesystem::path> cardFolders,
                ScreenReaderListens screenReaderListens, MakeBackend makeBackend) {
  const Start start = startProgram(commandLine, help);
  if (start.status != PLAY_THE_GAME) {
    return start.status;
  }
  if (!commandLine.plainChosen && screenReaderListens()) {
    commandLine = heedScreenReader(commandLine);
  }
  std::optional<Transcript> transcript = startTranscript(start.transcriptFile);
  auto backend = makeBackend(commandLine);
  return playOn(backend, commandLine, transcript, std::move(cardFolders));
}

}  // namespace tallowmere
