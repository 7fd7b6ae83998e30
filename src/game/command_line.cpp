// The answers to --help and --version.
#include "game/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tallowmere {
namespace {

// Both set by the build: the project's version, and where the installed
// title card lies as seen from the program's folder.
#if !defined(TALLOWMERE_VERSION) || !defined(TALLOWMERE_DATA_FROM_PROGRAM)
#error "TALLOWMERE_VERSION and TALLOWMERE_DATA_FROM_PROGRAM come from the build"
#endif

constexpr std::string_view HELP_OPTION = "--help";
constexpr std::string_view VERSION_OPTION = "--version";

constexpr std::string_view VERSION_TEXT = "tallowmere " TALLOWMERE_VERSION "\n";

// The help, around what the front end's console adds to it.
constexpr std::string_view HELP_START =
    "Usage: tallowmere [--help | --version]\n"
    "\n"
    "A short, dark text adventure for the terminal. A fish swims under the\n"
    "title: press a key and then Enter to begin. The story is typed out one\n"
    "character at a time; press Enter to go on when it stops. At the \">\" prompt\n"
    "type commands of two words or more, such as \"look at dresser\", \"use lamp\"\n"
    "or \"go to hallway\", and \"help me\" when stuck. At the lake, type \"fish\".\n"
    "\n"
    "Files:\n"
    "  savefile.txt  progress, written in the folder the game runs in after each\n"
    "                finished stage; at the next start the game offers to resume\n"
    "  title.txt     the title card, looked for in the folder the game runs in,\n"
    "                then beside the program, then in the installed data folder\n"
    "                (" TALLOWMERE_DATA_FROM_PROGRAM
    " from the program's folder)\n"
    "\n";
constexpr std::string_view HELP_END =
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Any other argument is ignored.\n";

}  // namespace

int readCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) {
      break;
    }
    const std::string_view argument = argv[i];
    if (argument == HELP_OPTION) {
      return REQUEST_HELP;
    }
    if (argument == VERSION_OPTION) {
      return REQUEST_VERSION;
    }
  }
  return REQUEST_PLAY;
}

int answerCommandLine(int argc, const char* const* argv, std::string_view consoleHelp) {
  std::string answer;
  switch (readCommandLine(argc, argv)) {
    case REQUEST_HELP:
      answer.append(HELP_START).append(consoleHelp).append(HELP_END);
      break;
    case REQUEST_VERSION:
      answer = VERSION_TEXT;
      break;
    default:
      return PLAY_THE_GAME;
  }
  // A help that did not reach its reader (a full disk, a closed pipe) is an
  // error the shell should hear of.
  const bool written = std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tallowmere
