// The command line: the game takes no options, but a packaged program is
// expected to answer --help and --version, so those two are answered before
// any front end touches its console.
#pragma once

#include <string_view>

namespace tallowmere {

// What the command line asks for. The first --help or --version decides;
// every other argument is ignored, as it always was.
enum CommandLineRequest : int {
  REQUEST_PLAY = 0,
  REQUEST_HELP = 1,
  REQUEST_VERSION = 2,
};

// Returned by answerCommandLine when the game is to be played.
inline constexpr int PLAY_THE_GAME = -1;

int readCommandLine(int argc, const char* const* argv);

// Prints the help or the version on standard output when the command line
// asks for one, and returns the program's exit status: 0, or 1 when the text
// could not be written. Returns PLAY_THE_GAME otherwise, having printed nothing.
// The help tells how to play and where the files are; `consoleHelp` is the
// front end's own part of it, between the files and the options: how the game
// is left on its console, and what of the environment it reads, each
// paragraph followed by an empty line.
int answerCommandLine(int argc, const char* const* argv, std::string_view consoleHelp);

}  // namespace tallowmere
