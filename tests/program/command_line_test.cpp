// The options read from a command line: what --plain, --no-plain and
// --transcript ask for, how plain lines choose a speed only when the player
// chose none, and what a screen reader on the desktop changes.
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallowmere {
namespace {

CommandLine read(const std::vector<const char*>& arguments) {
  std::vector<const char*> argv{"tallowmere"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineOptions, PlainAndTranscript) {
  struct Row {
    std::vector<const char*> arguments;
    bool plain;
    TextSpeed speed;
    std::string transcript;
    std::string mistake;
  };
  const std::vector<Row> rows = {
      {{}, false, TextSpeed::NORMAL, "", ""},
      {{"--plain"}, true, TextSpeed::INSTANT, "", ""},
      {{"--speed", "fast", "--plain"}, true, TextSpeed::FAST, "", ""},
      {{"--plain", "--speed=normal"}, true, TextSpeed::NORMAL, "", ""},
      {{"--transcript", "game.txt"}, false, TextSpeed::NORMAL, "game.txt", ""},
      {{"--transcript=a b.txt", "--plain"}, true, TextSpeed::INSTANT, "a b.txt", ""},
      // The file is the next argument, whatever it looks like.
      {{"--transcript", "--plain"}, false, TextSpeed::NORMAL, "--plain", ""},
      {{"--transcript"}, false, TextSpeed::NORMAL, "", "--transcript needs a file"},
      {{"--transcript="}, false, TextSpeed::NORMAL, "", "--transcript needs a file"},
      {{"--no-plain"}, false, TextSpeed::NORMAL, "", ""},
      {{"--plain", "--no-plain"}, false, TextSpeed::NORMAL, "", ""},
      {{"--no-plain", "--plain"}, true, TextSpeed::INSTANT, "", ""},
  };
  for (const Row& row : rows) {
    const CommandLine commandLine = read(row.arguments);
    const std::string name = ::testing::PrintToString(row.arguments);
    EXPECT_EQ(commandLine.plain, row.plain) << name;
    EXPECT_EQ(commandLine.speed, row.speed) << name;
    EXPECT_EQ(commandLine.transcript, row.transcript) << name;
    EXPECT_EQ(commandLine.mistake, row.mistake) << name;
  }
}

// A screen reader gives plain lines as --plain does, speed included, and
// says why, unless the player chose either way.
TEST(CommandLineOptions, AScreenReaderOnTheDesktop) {
  struct Row {
    std::vector<const char*> arguments;
    bool plain;
    TextSpeed speed;
    bool told;
  };
  const std::vector<Row> rows = {
      {{}, true, TextSpeed::INSTANT, true},
      {{"--speed", "fast"}, true, TextSpeed::FAST, true},
      {{"--speed=normal"}, true, TextSpeed::NORMAL, true},
      {{"--plain"}, true, TextSpeed::INSTANT, false},
      {{"--no-plain"}, false, TextSpeed::NORMAL, false},
      {{"--plain", "--no-plain", "--speed", "fast"}, false, TextSpeed::FAST, false},
  };
  for (const Row& row : rows) {
    const CommandLine commandLine = heedScreenReader(read(row.arguments));
    const std::string name = ::testing::PrintToString(row.arguments);
    EXPECT_EQ(commandLine.plain, row.plain) << name;
    EXPECT_EQ(commandLine.speed, row.speed) << name;
    EXPECT_EQ(commandLine.plainForScreenReader, row.told) << name;
  }
}

}  // namespace
}  // namespace tallowmere
