// The command line of the shipped program on a real terminal: --help and
// --version answered with status 0, the text alone, and the terminal left
// untouched; a text speed that is not one told with status 2 before anything
// else happens; each speed reaching the game; any other argument still
// starts the game.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "expected_output.h"
#include "game_process.h"

namespace tallowmere::e2e {
namespace {

struct Question {
  const char* name;
  std::vector<std::string> arguments;
  bool version;  // else the help
};

void PrintTo(const Question& question, std::ostream* out) {
  *out << question.name;
}

class CommandLineTest : public ::testing::TestWithParam<Question> {};

TEST_P(CommandLineTest, AnswersAndLeavesTheTerminalAlone) {
  GameFolder folder;
  std::vector<std::string> arguments{REAL_GAME};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  GameProcess game(Streams::TERMINAL, Command{arguments, {}, {}}, folder);
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the program did not end; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));

  const std::string& shown = game.output();
  EXPECT_EQ(shown.find(ESC), std::string::npos)
      << "an escape byte reached the terminal; " << game.tail();
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
  EXPECT_FALSE(folder.read("savefile.txt")) << "the game was played";
  if (GetParam().version) {
    EXPECT_EQ(shown, "tallowmere " TALLOWMERE_VERSION "\n");
  } else {
    EXPECT_TRUE(shown.starts_with("Usage: tallowmere [--help | --version]\n")) << shown;
    for (const std::string_view topic : {"savefile.txt", "title.txt", "Ctrl-D", "Ctrl-C", "Ctrl-Z",
                                         "NO_COLOR", "TERM", "\n  --no-plain "}) {
      EXPECT_NE(shown.find(topic), std::string::npos) << "the help never mentions " << topic;
    }
    // The three folders the card is looked for in, the installed one as
    // this build lays it out.
    EXPECT_NE(shown.find("  title.txt     the title card, looked for in the folder the game runs "
                         "in,\n                then beside the program, then in the installed "
                         "data folder\n                (" DATA_FROM_PROGRAM
                         " from the program's folder)\n\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find(BANNER), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(Question{"help", {"--help"}, false}, Question{"version", {"--version"}, true},
                      Question{"theFirstOfTheTwoWins", {"--version", "--help"}, true},
                      Question{"amongIgnoredArguments", {"play", "--help", "now"}, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Anything else on the command line is ignored, as it always was: the game
// runs to its first command prompt, where the empty input ends it.
TEST(CommandLineTest, OtherArgumentsStartTheGame) {
  GameFolder folder;
  GameProcess game(Streams::FILES, Command{{INSTANT_GAME, "-h", "--helpme", "-v"}, {}, {}}, folder);
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not end at the end of its input";
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_NE(game.output().find(INTRO_START), std::string::npos) << game.tail();
  EXPECT_NE(game.output().find("Your Room\n"), std::string::npos) << game.tail();
}

struct Mistake {
  const char* name;
  std::vector<std::string> arguments;
  std::string complaint;  // the first line on standard error
};

void PrintTo(const Mistake& mistake, std::ostream* out) {
  *out << mistake.name;
}

// A complaint of a speed ends by naming the speeds; the usage follows every
// complaint.
const std::string NAMED_SPEEDS = " (the speeds are normal, fast and instant)";
constexpr std::string_view USAGE =
    "Usage: tallowmere [--help | --version]\n"
    "       tallowmere [--speed normal|fast|instant] [--plain | --no-plain]\n"
    "                  [--transcript FILE]\n";

class MistakenCommandLineTest : public ::testing::TestWithParam<Mistake> {};

TEST_P(MistakenCommandLineTest, IsToldBeforeAnythingElseHappens) {
  const std::string message = GetParam().complaint + "\n" + std::string(USAGE);
  std::vector<std::string> arguments{REAL_GAME};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

  // On a terminal: the message alone, no escape byte, the modes as they
  // were, and the progress file as it was.
  GameFolder folder;
  folder.write("savefile.txt", "2");
  GameProcess game(Streams::TERMINAL, Command{arguments, {}, {}}, folder);
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the program did not end; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(2 << 8));
  EXPECT_EQ(game.output(), message) << game.tail();
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
  EXPECT_EQ(folder.read("savefile.txt"), "2");

  // On files: all of it on standard error, nothing on standard output.
  GameFolder quiet;
  GameProcess redirected(Streams::FILES, Command{arguments, {}, {}}, quiet);
  const auto redirectedStatus = redirected.waitForExit();
  ASSERT_TRUE(redirectedStatus) << "the program did not end";
  EXPECT_EQ(describeStatus(*redirectedStatus), describeStatus(2 << 8));
  EXPECT_EQ(redirected.output(), "");
  EXPECT_EQ(redirected.errors(), message);
  EXPECT_FALSE(quiet.read("savefile.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, MistakenCommandLineTest,
    ::testing::Values(
        Mistake{"unknownSpeed",
                {"--speed", "slow"},
                "tallowmere: unknown speed \"slow\"" + NAMED_SPEEDS},
        Mistake{"unknownSpeedAfterAnEqualsSign",
                {"--speed=slow"},
                "tallowmere: unknown speed \"slow\"" + NAMED_SPEEDS},
        Mistake{"speedsAreLowerCase",
                {"--speed=FAST"},
                "tallowmere: unknown speed \"FAST\"" + NAMED_SPEEDS},
        Mistake{"emptySpeed", {"--speed="}, "tallowmere: unknown speed \"\"" + NAMED_SPEEDS},
        Mistake{"noSpeed", {"--speed"}, "tallowmere: --speed needs a speed" + NAMED_SPEEDS},
        // The option's value is the next argument, whatever it looks like.
        Mistake{"anOptionIsNoSpeed",
                {"--speed", "--help"},
                "tallowmere: unknown speed \"--help\"" + NAMED_SPEEDS},
        // A command line with a mistake is not acted on at all.
        Mistake{"beforeTheHelp",
                {"--speed=slow", "--help"},
                "tallowmere: unknown speed \"slow\"" + NAMED_SPEEDS},
        Mistake{"afterAGoodSpeed",
                {"--speed=fast", "--speed", "slower"},
                "tallowmere: unknown speed \"slower\"" + NAMED_SPEEDS},
        Mistake{"noTranscriptFile", {"--transcript"}, "tallowmere: --transcript needs a file"},
        Mistake{"emptyTranscriptFile", {"--transcript="}, "tallowmere: --transcript needs a file"}),
    [](const auto& row) { return std::string(row.param.name); });

// Every speed starts the game, and changes nothing of what it writes.
struct Speed {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const Speed& speed, std::ostream* out) {
  *out << speed.name;
}

class SpeedArgumentTest : public ::testing::TestWithParam<Speed> {};

std::string firstRoomFromFiles(const std::vector<std::string>& options) {
  GameFolder folder;
  std::vector<std::string> arguments{INSTANT_GAME};
  arguments.insert(arguments.end(), options.begin(), options.end());
  GameProcess game(Streams::FILES, Command{arguments, {}, {}}, folder);
  const auto status = game.waitForExit();
  EXPECT_TRUE(status) << "the game did not end at the end of its input";
  EXPECT_EQ(describeStatus(status.value_or(-1)), describeStatus(0));
  EXPECT_EQ(game.errors(), "");
  return game.output();
}

TEST_P(SpeedArgumentTest, PlaysTheSameStory) {
  static const std::string withoutOptions = firstRoomFromFiles({});
  ASSERT_NE(withoutOptions.find("Your Room\n"), std::string::npos) << visible(withoutOptions);
  const std::string output = firstRoomFromFiles(GetParam().arguments);
  EXPECT_TRUE(firstDifference(withoutOptions, output).empty())
      << firstDifference(withoutOptions, output);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedArgumentTest,
    ::testing::Values(Speed{"normal", {"--speed", "normal"}},
                      Speed{"normalWithEquals", {"--speed=normal"}},
                      Speed{"fast", {"--speed", "fast"}}, Speed{"fastWithEquals", {"--speed=fast"}},
                      Speed{"instant", {"--speed", "instant"}},
                      Speed{"instantWithEquals", {"--speed=instant"}},
                      Speed{"theLastCounts", {"--speed=instant", "--speed", "normal"}},
                      Speed{"amongIgnoredArguments", {"play", "--speed", "fast", "now"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The speed reaches the shipped game, which really pauses: at `instant` its
// opening, typed out over some twenty-five seconds at the normal speed, takes
// only its one fixed pause of a second and a half.
TEST(SpeedOnTheShippedGameTest, InstantShowsTheOpeningAtOnce) {
  GameFolder folder;
  GameProcess game(Streams::FILES, Command{{REAL_GAME, "--speed=instant"}, {}, {}}, folder,
                   std::string(8, '\n'));
  game.setDeadline(std::chrono::seconds(10));
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the opening was not shown at once";
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_NE(game.output().find("Your Room\n"), std::string::npos) << game.tail();
}

}  // namespace
}  // namespace tallowmere::e2e
