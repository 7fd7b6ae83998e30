// The game's options read, and the answers to --help, --version and a
// command line that was not understood.
#include "program/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tallowmere {
namespace {

// Set by the build: the project's version.
#ifndef TALLOWMERE_VERSION
#error "TALLOWMERE_VERSION comes from the build"
#endif

constexpr std::string_view HELP_OPTION = "--help";
constexpr std::string_view VERSION_OPTION = "--version";
constexpr std::string_view SPEED_OPTION = "--speed";
constexpr std::string_view PLAIN_OPTION = "--plain";
constexpr std::string_view NO_PLAIN_OPTION = "--no-plain";
constexpr std::string_view TRANSCRIPT_OPTION = "--transcript";
// Ends both complaints about a speed. It repeats the names in SPEED_NAMES by hand, as the usage
// and help texts do, so a new speed has to be added in each.
constexpr std::string_view NAMED_SPEEDS = " (the speeds are normal, fast and instant)";

// The speeds by the names the player gives them.
struct SpeedName {
  std::string_view name;
  TextSpeed speed;
};
constexpr SpeedName SPEED_NAMES[] = {
    {"normal", TextSpeed::NORMAL},
    {"fast", TextSpeed::FAST},
    {"instant", TextSpeed::INSTANT},
};

constexpr std::string_view USAGE =
    "Usage: tallowmere [--help | --version]\n"
    "       tallowmere [--speed normal|fast|instant] [--plain | --no-plain]\n"
    "                  [--transcript FILE]\n";

// The pieces join at compile time, so the build must define TALLOWMERE_VERSION as a quoted string.
constexpr std::string_view VERSION_TEXT = "tallowmere " TALLOWMERE_VERSION "\n";

// The help, around what the front end adds to it.
constexpr std::string_view HELP_START =
    "Usage: tallowmere [--help | --version]\n"
    "       tallowmere [--speed normal|fast|instant] [--plain | --no-plain]\n"
    "                  [--transcript FILE]\n"
    "\n"
    "A short, dark text adventure for the terminal. A fish swims under the\n"
    "title: press a key and then Enter to begin. The story is typed out one\n"
    "character at a time; press Enter to go on when it stops. At the \">\" prompt\n"
    "type commands of two words or more, such as \"look at dresser\", \"use lamp\"\n"
    "or \"go to hallway\", and \"help me\" when stuck. At the lake, type \"fish\".\n"
    "\n"
    "Files:\n"
    "  savefile.txt  progress, written in the folder the game runs in after each\n"
    "                finished stage; at the next start the game offers to resume\n";
constexpr std::string_view HELP_END =
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --speed SPEED, --speed=SPEED\n"
    "             how fast the story is typed out: normal (its own pace, the\n"
    "             default), fast (four times as fast) or instant (each passage\n"
    "             whole at once); the waits for Enter and the story's pauses\n"
    "             stay as they are\n"
    "  --plain    plain lines only, for a screen reader, a braille display or a\n"
    "             log: no escape sequence at all (no screen of its own, colours,\n"
    "             clears or cursor moves), the title drawn once and still, each\n"
    "             passage whole unless --speed says otherwise, a clear shown as\n"
    "             an empty line, and the terminal's own line input; without\n"
    "             --plain or --no-plain, a terminal whose desktop says a screen\n"
    "             reader runs gets plain lines too, and is told so\n"
    "  --no-plain the game's own screen even while a screen reader runs\n"
    "  --transcript FILE, --transcript=FILE\n"
    "             append a plain-text record of the game to FILE as it is\n"
    "             played: the title once, every passage, each command after its\n"
    "             prompt, an empty line for each clear\n"
    "Any other argument is ignored.\n";

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
  CommandLine commandLine;
  const auto chooseSpeed = [&](std::string_view name) {
    for (const SpeedName& known : SPEED_NAMES) {
      if (name == known.name) {
        commandLine.speed = known.speed;
        commandLine.speedChosen = true;
        return;
      }
    }
    commandLine.mistake = "unknown speed \"" + std::string(name) + "\"" + std::string(NAMED_SPEEDS);
  };
  const auto chooseTranscript = [&](std::string_view file) {
    if (file.empty()) {
      commandLine.mistake = "--transcript needs a file";
    } else {
      commandLine.transcript = file;
    }
  };
  for (int i = 1; i < argc && argv[i] != nullptr && commandLine.mistake.empty(); ++i) {
    const std::string_view argument = argv[i];
    if (argument == HELP_OPTION || argument == VERSION_OPTION) {
      if (commandLine.request == REQUEST_PLAY) {
        commandLine.request = argument == HELP_OPTION ? REQUEST_HELP : REQUEST_VERSION;
      }
    } else if (argument == SPEED_OPTION) {
      if (i + 1 < argc && argv[i + 1] != nullptr) {
        chooseSpeed(argv[++i]);
      } else {
        commandLine.mistake = "--speed needs a speed" + std::string(NAMED_SPEEDS);
      }
    } else if (argument.starts_with(SPEED_OPTION) && argument[SPEED_OPTION.size()] == '=') {
      chooseSpeed(argument.substr(SPEED_OPTION.size() + 1));
    } else if (argument == PLAIN_OPTION || argument == NO_PLAIN_OPTION) {
      commandLine.plain = argument == PLAIN_OPTION;
      commandLine.plainChosen = true;
    } else if (argument == TRANSCRIPT_OPTION) {
      if (i + 1 < argc && argv[i + 1] != nullptr) {
        chooseTranscript(argv[++i]);
      } else {
        commandLine.mistake = "--transcript needs a file";
      }
    } else if (argument.starts_with(TRANSCRIPT_OPTION) &&
               argument[TRANSCRIPT_OPTION.size()] == '=') {
      chooseTranscript(argument.substr(TRANSCRIPT_OPTION.size() + 1));
    }
  }
  // Plain lines are for reading as they come: each passage whole, unless
  // the player asked for a pace of their own.
  if (commandLine.plain && !commandLine.speedChosen) {
    commandLine.speed = TextSpeed::INSTANT;
  }
  return commandLine;
}

CommandLine heedScreenReader(CommandLine commandLine) {
  if (commandLine.plainChosen) {
    return commandLine;
  }
  commandLine.plain = true;
  commandLine.plainForScreenReader = true;
  if (!commandLine.speedChosen) {
    commandLine.speed = TextSpeed::INSTANT;
  }
  return commandLine;
}

// Returns PLAY_THE_GAME, having written nothing, when there is nothing to answer; any other result
// is an exit status. A mistake is looked at first, so it outranks a request for help or the
// version.
int answerCommandLine(const CommandLine& commandLine, const FrontEndHelp& help) {
  if (!commandLine.mistake.empty()) {
    // Said before anything else happens: the player's terminal and progress
    // are as they were, and a script hears of it by the status.
    std::string complaint = "tallowmere: " + commandLine.mistake + "\n";
    complaint += USAGE;
    std::fwrite(complaint.data(), 1, complaint.size(), stderr);
    std::fflush(stderr);
    return MISUSED;
  }
  std::string answer;
  switch (commandLine.request) {
    case REQUEST_HELP:
      // HELP_START breaks off inside its "Files:" list, so `titleCard` must be laid out as one
      // more entry there. `console` has to end with its own empty line, as "Options:" follows
      // directly.
      answer.append(HELP_START).append(help.titleCard).append("\n").append(help.console);
      answer.append(HELP_END);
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
  // Buffered output may fail only when flushed, so a full fwrite alone doesn't prove success.
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tallowmere
