// The wrap rule, typing, and the wait for Enter.
#include "console/paced_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "story/story.h"
#include "support/scripted_console.h"

namespace tallowmere {
namespace {

using testing::play;
using testing::ScriptedConsole;

// A text of `length` letters with spaces at the given positions.
std::string textWithSpaces(std::size_t length, std::initializer_list<std::size_t> spaces) {
  std::string text(length, 'x');
  for (const std::size_t at : spaces) {
    text[at] = ' ';
  }
  return text;
}

std::string withNewlinesAt(std::string text, std::initializer_list<std::size_t> positions) {
  for (const std::size_t at : positions) {
    text[at] = '\n';
  }
  return text;
}

struct WrapCase {
  const char* name;
  std::string text;
  std::vector<std::size_t> wrapPoints;  // where the rule's newlines go
};

void PrintTo(const WrapCase& c, std::ostream* out) {
  *out << c.name;
}

class WrapRule : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapRule, BreaksAtTheFirstSpaceFromEachHundred) {
  const WrapCase& c = GetParam();
  std::string expected = c.text;
  for (const std::size_t at : c.wrapPoints) {
    expected[at] = '\n';
  }
  const WrappedText wrapped = wrapText(c.text);
  EXPECT_EQ(wrapped.text, expected);
  // Told apart from the text's own newlines.
  EXPECT_EQ(wrapped.wrapPoints, c.wrapPoints);
}

const std::string HUNDRED = textWithSpaces(100, {10, 50, 99});
const std::string AT_95_AND_103 = textWithSpaces(150, {95, 103});
const std::string SPACE_AT_100 = textWithSpaces(101, {100});
const std::string LATE_SPACE = textWithSpaces(320, {230, 250, 305});
const std::string NEWLINE_INSIDE = withNewlinesAt(textWithSpaces(130, {120}), {50});
const std::string THREE_HUNDREDS = textWithSpaces(310, {100, 150, 200, 299, 300});

INSTANTIATE_TEST_SUITE_P(
    Examples, WrapRule,
    ::testing::Values(WrapCase{"empty", "", {}},
                      WrapCase{"hundredCharactersNeverBreak", HUNDRED, {}},
                      WrapCase{"spaceBeforeHundredStays", AT_95_AND_103, {103}},
                      WrapCase{"spaceAtHundredBreaks", SPACE_AT_100, {100}},
                      // No space between 100 and 200: one break at 230, the next from 300.
                      WrapCase{"pendingBreakCarriesOver", LATE_SPACE, {230, 305}},
                      WrapCase{"newlineInTextDoesNotRestartCount", NEWLINE_INSIDE, {120}},
                      WrapCase{"oneBreakPerHundred", THREE_HUNDREDS, {100, 200, 300}},
                      WrapCase{"noSpacesNoBreak", std::string(250, 'x'), {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PrintWrapped, WritesTheWrappedTextAndANewlineAtOnce) {
  ScriptedConsole console("");
  printWrapped(console, SPACE_AT_100);
  printWrapped(console, "");
  EXPECT_EQ(console.transcript(), SPACE_AT_100.substr(0, 100) + "\n\n\n");
  EXPECT_EQ(console.writes(), 2);
  EXPECT_EQ(console.elapsedMs(), 0);
}

TEST(Narrate, TypesEachCharacterThenASpace) {
  ScriptedConsole console("");
  narrate(console, "0123456789", 40);
  narrate(console, "", 40);
  narrate(console, "ab", 60);
  EXPECT_EQ(console.transcript(), "{40|0123456789}  {60|ab} ");
  EXPECT_EQ(console.elapsedMs(), 400 + 120);
}

TEST(Narrate, PausesAfterAReplacedSpaceToo) {
  ScriptedConsole console("");
  narrate(console, SPACE_AT_100, 10);
  EXPECT_EQ(console.transcript(), "{10|" + SPACE_AT_100.substr(0, 100) + "\n} ");
  EXPECT_EQ(console.elapsedMs(), 1010);
}

TEST(NarrateAndWait, WaitsForEnterAndDiscardsTheLine) {
  EXPECT_EQ(play("never mind\nnext\n", [](Console& console) { narrateAndWait(console, "Go", 40); }),
            "{40|Go}{in:never mind\u21b5}\n");
}

TEST(NarrateAndWait, EmptyTextOnlyWaits) {
  EXPECT_EQ(play("\n", [](Console& console) { narrateAndWait(console, "", 40); }), "{in:\u21b5}\n");
}

// The player's text speed, played through the operations the story uses.
struct SpeedCase {
  const char* name;
  TextSpeed speed;
  std::string transcript;  // of the scene below
  long passagesMs;         // the time its two passages take
  long writes;             // how many writes reach the console
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
  *out << c.name;
}

class TextSpeeds : public ::testing::TestWithParam<SpeedCase> {};

// Two passages, a wait for Enter and a fixed pause, as a cutscene has them.
void passagesWithAWaitAndAPause(Console& console) {
  narrateAndWait(console, "Dad was back", TYPING_DRAWN_OUT_MS);
  console.sleep(1500);
  narrate(console, "It was", TYPING_MS);
}

TEST_P(TextSpeeds, TypeOnlyThePassagesAtTheChosenSpeed) {
  const SpeedCase& c = GetParam();
  // The Enter comes a little after the first passage has ended at any speed.
  ScriptedConsole console("\n", 2000);
  console.setTextSpeed(c.speed);
  passagesWithAWaitAndAPause(console);
  EXPECT_EQ(console.transcript(), c.transcript);
  // The wait lasts until the player's Enter, then comes the whole pause.
  EXPECT_EQ(console.elapsedMs(), 2000 + 1500 + c.passagesMs);
  EXPECT_EQ(console.writes(), c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, TextSpeeds,
    ::testing::Values(SpeedCase{"normal", TextSpeed::NORMAL,
                                "{120|Dad was back}{in:\u21b5}\n{sleep 1500}{40|It was} ", 6L * 40,
                                12 + 6 + 1},
                      SpeedCase{"fast", TextSpeed::FAST,
                                "{30|Dad was back}{in:\u21b5}\n{sleep 1500}{10|It was} ", 6L * 10,
                                12 + 6 + 1},
                      // Each passage in one write, with no pause at all.
                      SpeedCase{"instant", TextSpeed::INSTANT,
                                "Dad was back{in:\u21b5}\n{sleep 1500}It was ", 0, 1 + 1 + 1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The title's frames, the wait for Enter after them and the credits are the
// same, pause for pause, whatever the speed.
TEST(TextSpeeds, LeaveTheTitleAndTheCreditsAlone) {
  const auto titleAndCredits = [](TextSpeed speed) {
    ScriptedConsole console("x\n", 950);
    console.setTextSpeed(speed);
    Game game{console};
    showTitleScreen(game);
    rollCredits(game);
    return std::make_pair(console.transcript(), console.elapsedMs());
  };
  const auto normal = titleAndCredits(TextSpeed::NORMAL);
  ASSERT_NE(normal.first.find("{sleep 100}{clear}"), std::string::npos) << normal.first;
  EXPECT_EQ(titleAndCredits(TextSpeed::FAST), normal);
  EXPECT_EQ(titleAndCredits(TextSpeed::INSTANT), normal);
}

TEST(FlushLine, TakesOnlyTheRestOfTheCurrentLine) {
  ScriptedConsole console("typed ahead\nlater\n");
  flushLine(console);
  EXPECT_EQ(console.unread(), "later\n");
}

TEST(FlushLine, ReturnsAtOnceAtTheEndOfInput) {
  ScriptedConsole console("no newline");
  flushLine(console);
  flushLine(console);
  EXPECT_EQ(console.transcript(), "{in:no newline}{eof}{eof}");
}

}  // namespace
}  // namespace tallowmere
