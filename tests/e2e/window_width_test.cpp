// The real program on terminals of different widths: at 80 columns no word
// is cut at the window's edge, while a window wide enough for every line, and
// output that is not a terminal, get exactly the bytes the game always wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "expected_output.h"
#include "game_process.h"

namespace tallowmere::e2e {
namespace {

// The first room, as a player tries it: long descriptions, typed-out passages
// that go on along one row, the help text and an answer to an unknown verb.
const std::vector<std::string> COMMANDS = {
    "look at room", "look at dresser", "look at power", "look at padlock",
    "say dad?",     "use gun",         "help me",       "dance now",
};

// A whole run on a terminal `columns` wide, the player typing each line only
// when the game waits for it, as a person does.
struct TerminalRun {
  std::string output;    // everything the terminal showed, echo included
  std::string input;     // every line typed, in order
  std::string gameText;  // what the game wrote, without the echo and escapes
};

std::string withoutEscapes(std::string text) {
  for (const std::string_view escape : {ENTER_SCREEN, LEAVE_SCREEN, CLEAR, COLOURS_SET, RESET}) {
    for (std::size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at)) {
      text.erase(at, escape.size());
    }
  }
  return text;
}

::testing::AssertionResult playFirstRoom(unsigned short columns, TerminalRun* run) {
  GameFolder folder;
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  if (!game.waitFor(BANNER)) {
    return ::testing::AssertionFailure() << "no title; " << game.tail();
  }
  game.resize(columns);
  // The title's Enter: the fish swims on a little, then the story waits.
  game.type(ENTER);
  run->input += "\n";
  bool waiting = game.waitForRead(game.output().size());
  std::string gameText;
  std::size_t shownUpTo = 0;
  // Types `line` and Enter once the game waits, and keeps apart the echo:
  // the line as the editor draws it (anew after each run of keys), up to
  // the Enter that ends it.
  const auto typeLine = [&](const std::string& line) {
    const std::size_t typedAt = game.output().size();
    gameText += game.output().substr(shownUpTo, typedAt - shownUpTo);
    const std::string entered = line + "\n";
    game.type(line);
    game.type(ENTER);
    run->input += entered;
    const auto echoed = game.waitFor(entered, typedAt);
    if (!echoed) {
      return false;
    }
    shownUpTo = *echoed;
    return game.waitForRead(shownUpTo);
  };
  for (const std::string& command : COMMANDS) {
    while (waiting && !game.output().ends_with(">")) {
      waiting = typeLine("");
    }
    waiting = waiting && typeLine(command);
  }
  while (waiting && !game.output().ends_with(">")) {
    waiting = typeLine("");
  }
  if (!waiting) {
    return ::testing::AssertionFailure() << "the game did not wait for a line; " << game.tail();
  }
  gameText += game.output().substr(shownUpTo);
  shownUpTo = game.output().size();
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VEOF])));
  if (!game.waitForExit()) {
    return ::testing::AssertionFailure() << "Ctrl-D did not end the game; " << game.tail();
  }
  gameText += game.output().substr(shownUpTo);
  run->output = game.output();
  run->gameText = withoutEscapes(gameText);
  return ::testing::AssertionSuccess();
}

// The same lines from a file, the output into a file.
std::string playFromFile(const std::string& input) {
  GameFolder folder;
  GameProcess game(Streams::FILES, INSTANT_GAME, folder, input);
  EXPECT_TRUE(game.waitForExit()) << game.tail();
  return game.output();
}

// From the first passage on: before it, only the title's frames differ.
std::string_view fromTheStory(std::string_view text) {
  const std::size_t start = text.find(INTRO_START);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string withoutWhitespace(std::string_view text) {
  std::string kept;
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
               [](char c) { return c != ' ' && c != '\n'; });
  return kept;
}

// A screen of `columns` that keeps the cursor on a full row until the next
// character, as terminals do. Each row remembers whether the terminal wrapped
// it (rather than a newline ending it).
struct ShownRow {
  std::string text;
  bool wrapped = false;
};

std::vector<ShownRow> screenRows(std::string_view output, int columns) {
  const auto width = static_cast<std::size_t>(columns);
  std::vector<ShownRow> rows(1);
  for (std::size_t at = 0; at < output.size(); ++at) {
    const char c = output[at];
    if (c == ESC) {
      // Colours and clears: past the "[" to the sequence's final byte.
      at += 2;
      while (at < output.size() && !(output[at] >= '@' && output[at] <= '~')) {
        ++at;
      }
      // The cursor goes to the top left: what follows is a row of its own.
      if (at < output.size() && output[at] == 'H' && !rows.back().text.empty()) {
        rows.emplace_back();
      }
      continue;
    }
    if (c == '\n') {
      rows.emplace_back();
      continue;
    }
    if (rows.back().text.size() == width) {
      rows.back().wrapped = true;
      rows.emplace_back();
    }
    if (c == '\t') {
      rows.back().text.resize(std::min(width - 1, (rows.back().text.size() / 8 + 1) * 8), ' ');
    } else {
      rows.back().text += c;
    }
  }
  return rows;
}

TEST(WindowWidthTest, At80ColumnsNoWordIsCutAtTheEdge) {
  if (waitsHidden()) {
    GTEST_SKIP() << "this machine does not let a test see where its child waits";
  }
  TerminalRun run;
  ASSERT_TRUE(playFirstRoom(80, &run));
  const std::vector<ShownRow> rows = screenRows(run.output, 80);
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    if (rows[i].wrapped) {
      EXPECT_TRUE(rows[i].text.back() == ' ' || rows[i + 1].text.front() == ' ')
          << "a word is cut between\n\"" << rows[i].text << "\"\nand\n\"" << rows[i + 1].text
          << "\"";
    }
  }
  // The same text, the same words; only where rows end has moved.
  const std::string fromFile = playFromFile(run.input);
  const std::string_view story = fromTheStory(run.gameText);
  ASSERT_FALSE(story.empty()) << visible(run.gameText);
  EXPECT_NE(story, fromTheStory(fromFile)) << "no row was laid out anew at 80 columns";
  EXPECT_EQ(withoutWhitespace(story), withoutWhitespace(fromTheStory(fromFile)));

  // The dresser's answer, longer than the game's own lines, flows as one
  // paragraph: no row of it ends while the next row's first word would
  // still have fitted after it.
  auto row = std::find_if(rows.begin(), rows.end(), [](const ShownRow& shown) {
    return shown.text.starts_with("The dresser is totally busted.");
  });
  ASSERT_NE(row, rows.end()) << visible(run.output);
  for (; row + 1 != rows.end() && !row->text.ends_with("at strange angles."); ++row) {
    const std::string& next = (row + 1)->text;
    const std::size_t firstWord = std::min(next.find(' '), next.size());
    EXPECT_GT(row->text.size() + 1 + firstWord, 80U)
        << "\"" << next.substr(0, firstWord) << "\" would have fitted after\n\"" << row->text
        << "\"";
  }
  EXPECT_NE(row + 1, rows.end()) << "the dresser's answer never ended";
}

TEST(WindowWidthTest, At120ColumnsAndInAFileTheBytesAreTheGamesOwn) {
  if (waitsHidden()) {
    GTEST_SKIP() << "this machine does not let a test see where its child waits";
  }
  TerminalRun run;
  ASSERT_TRUE(playFirstRoom(120, &run));
  const std::string fromFile = playFromFile(run.input);
  const std::string difference =
      firstDifference(fromTheStory(fromFile), fromTheStory(run.gameText));
  EXPECT_TRUE(difference.empty()) << difference;
}

}  // namespace
}  // namespace tallowmere::e2e
