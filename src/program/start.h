// What every program of the game does between its command line and its
// console: answering the command line, and opening the transcript the player
// asked for, before anything else is touched.
#pragma once

#include <optional>

#include "console/transcript.h"
#include "files/file.h"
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

}  // namespace tallowmere
