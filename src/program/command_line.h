// The command line: the text speed the player asks for, and the --help and
// --version that a packaged program is expected to answer, all read and
// answered before any front end touches its console.
#pragma once

#include <string>
#include <string_view>

#include "console/text_speed.h"

namespace tallowmere {

// What the command line asks for. The first --help or --version decides;
// every argument that is not an option of the game is ignored, as it always was.
enum CommandLineRequest : int {
  REQUEST_PLAY = 0,
  REQUEST_HELP = 1,
  REQUEST_VERSION = 2,
};

// The command line, read.
struct CommandLine {
  CommandLineRequest request = REQUEST_PLAY;
  TextSpeed speed = TextSpeed::NORMAL;
  // The player named a speed: plain lines keep it.
  bool speedChosen = false;
  // Plain lines only (--plain, or heedScreenReader): no escape sequence,
  // the title still.
  bool plain = false;
  // The player said either way (--plain or --no-plain, the last one
  // counts): the desktop is not asked whether a screen reader runs.
  bool plainChosen = false;
  // The lines are plain because the desktop says a screen reader runs: the
  // game says so before the title, and how to have its own screen instead.
  bool plainForScreenReader = false;
  // The file a transcript is appended to (--transcript); empty: none.
  std::string transcript;
  // What was not understood, for the player: an unknown speed, or --speed
  // with none after it. Empty when everything was. A command line with a
  // mistake is never acted on, whatever else it asks for.
  std::string mistake;
};

// Returned by answerCommandLine when the game is to be played.
inline constexpr int PLAY_THE_GAME = -1;
// The exit status of a command line that was not understood.
inline constexpr int MISUSED = 2;

// `--speed normal|fast|instant` (also `--speed=VALUE`; the last one counts),
// `--plain` and `--no-plain`, `--transcript FILE` (also `--transcript=FILE`),
// `--help` and `--version`. With --plain and no speed the speed is instant.
CommandLine readCommandLine(int argc, const char* const* argv);

// The command line of a player on a terminal whose desktop says a screen
// reader runs: plain lines as --plain gives them, speed included, told before
// the title. Unchanged when the player chose --plain or --no-plain.
CommandLine heedScreenReader(CommandLine commandLine);

// What a front end tells in the help of its own.
struct FrontEndHelp {
  // The title.txt entry of the list of files: the folders that front end
  // looks for the card in, lines indented as the list is.
  std::string_view titleCard;
  // Between the files and the options: how the game is left on its console,
  // and what of the environment it reads, each paragraph followed by an
  // empty line.
  std::string_view console;
};

// Prints the help or the version on standard output when the command line
// asks for one, and returns the program's exit status: 0, or 1 when the text
// could not be written. A mistake is told on standard error with the usage,
// and returns MISUSED. Returns PLAY_THE_GAME otherwise, having printed nothing.
// The help tells how to play and where the files are, with `help` for what
// only the front end knows.
int answerCommandLine(const CommandLine& commandLine, const FrontEndHelp& help);

}  // namespace tallowmere
