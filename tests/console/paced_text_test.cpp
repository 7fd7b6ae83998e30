// The wrap rule, typing, and the wait for Enter.
#include "console/paced_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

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
  const ConsoleScope scope(console);
  printWrapped(SPACE_AT_100);
  printWrapped("");
  EXPECT_EQ(console.transcript(), SPACE_AT_100.substr(0, 100) + "\n\n\n");
  EXPECT_EQ(console.writes(), 2);
  EXPECT_EQ(console.elapsedMs(), 0);
}

TEST(Narrate, TypesEachCharacterThenASpace) {
  ScriptedConsole console("");
  const ConsoleScope scope(console);
  narrate("0123456789", 40);
  narrate("", 40);
  narrate("ab", 60);
  EXPECT_EQ(console.transcript(), "{40|0123456789}  {60|ab} ");
  EXPECT_EQ(console.elapsedMs(), 400 + 120);
}

TEST(Narrate, PausesAfterAReplacedSpaceToo) {
  ScriptedConsole console("");
  const ConsoleScope scope(console);
  narrate(SPACE_AT_100, 10);
  EXPECT_EQ(console.transcript(), "{10|" + SPACE_AT_100.substr(0, 100) + "\n} ");
  EXPECT_EQ(console.elapsedMs(), 1010);
}

TEST(NarrateAndWait, WaitsForEnterAndDiscardsTheLine) {
  EXPECT_EQ(play("never mind\nnext\n", [] { narrateAndWait("Go", 40); }),
            "{40|Go}{in:never mind\u21b5}\n");
}

TEST(NarrateAndWait, EmptyTextOnlyWaits) {
  EXPECT_EQ(play("\n", [] { narrateAndWait("", 40); }), "{in:\u21b5}\n");
}

TEST(FlushLine, TakesOnlyTheRestOfTheCurrentLine) {
  ScriptedConsole console("typed ahead\nlater\n");
  const ConsoleScope scope(console);
  flushLine();
  EXPECT_EQ(console.unread(), "later\n");
}

TEST(FlushLine, ReturnsAtOnceAtTheEndOfInput) {
  ScriptedConsole console("no newline");
  const ConsoleScope scope(console);
  flushLine();
  flushLine();
  EXPECT_EQ(console.transcript(), "{in:no newline}{eof}{eof}");
}

}  // namespace
}  // namespace tallowmere
