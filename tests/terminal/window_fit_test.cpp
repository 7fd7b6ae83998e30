// Lines laid out for a window narrower than the game's texts: words stay
// whole, and everything that fits is left exactly as it is.
#include "terminal/window_fit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "console/paced_text.h"
#include "input/command_reader.h"
#include "support/scripted_console.h"

namespace tallowmere {
namespace {

using testing::ScriptedConsole;

struct FitCase {
  const char* name;
  int width;
  ScreenRow start;
  std::string text;
  std::string laidOut;
  int endColumn;
};

void PrintTo(const FitCase& c, std::ostream* out) {
  *out << c.name;
}

class FitToWindow : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitToWindow, BreaksAtTheLastBlankThatFits) {
  const FitCase& c = GetParam();
  ScreenRow row = c.start;
  EXPECT_EQ(fitToWindow(c.text, c.width, &row).text, c.laidOut);
  EXPECT_EQ(row.column, c.endColumn);
}

constexpr ScreenRow FRESH{};
constexpr ScreenRow AFTER_PROMPT{1, RowEnd::WORD};
const std::string LONG_LINE =
    "Next to your mattress is your bedside table, which is actually just a cooler with a padlock.";

INSTANTIATE_TEST_SUITE_P(
    Rows, FitToWindow,
    ::testing::Values(
        FitCase{"exactFit", 10, FRESH, "aaaa bbbbb", "aaaa bbbbb", 10},
        FitCase{"oneOver", 10, FRESH, "aaaa bbbbbb", "aaaa\nbbbbbb", 6},
        FitCase{"everyRowFilledInTurn", 10, FRESH, "aaa bbb ccc ddd eee", "aaa bbb\nccc ddd\neee",
                3},
        // Left to the window, which wraps it where the edge falls.
        FitCase{"wordWiderThanTheWindow", 5, FRESH, "ab abcdefgh cd", "ab abcdefgh cd", 4},
        FitCase{"twoSpaces", 8, FRESH, "abcd  efgh", "abcd\nefgh", 4},
        FitCase{"twoSpacesAfterAFullRow", 8, FRESH, "abcdefg  hi", "abcdefg\nhi", 2},
        // The newline after a full row ends it without an empty row.
        FitCase{"fullRowThenNewline", 5, FRESH, "abcde\nfg", "abcde\nfg", 2},
        FitCase{"blanksThatWouldSpillBeforeANewline", 6, FRESH, "abcde  \nx", "abcde \nx", 1},
        FitCase{"closingSpaceOnAFullRow", 5, {5, RowEnd::WORD}, " ", "", 5},
        // The answer to a command that was not echoed, beside the ">".
        FitCase{"startsMidRowAfterThePrompt", 20, AFTER_PROMPT, "Sorry, I've never danced before\n",
                "Sorry, I've never\ndanced before\n", 0},
        // A passage that goes on after the space that closed the one before.
        FitCase{"wordAfterAnEarlierSpace", 10, {8, RowEnd::GAP}, "word", "\nword", 4},
        FitCase{"wordAfterAnEarlierWord", 10, {8, RowEnd::WORD}, "word", "word", 2},
        FitCase{"indentationKept", 10, FRESH, "      abc def", "      abc\ndef", 3},
        FitCase{"indentationWiderThanTheWindowLeftOut", 40, FRESH,
                "\t\t\t\t\t\tCreated by Varnholt", "Created by Varnholt", 19},
        FitCase{"tabsIndentWhatFits", 60, FRESH, "\t\t\t\t\t\tCreated by Varnholt",
                "\t\t\t\t\t\tCreated by\nVarnholt", 8},
        FitCase{"wideWindowChangesNothing", 120, FRESH, LONG_LINE, LONG_LINE, 92},
        FitCase{"noWidthChangesNothing", 0, {70, RowEnd::GAP}, LONG_LINE, LONG_LINE, 162},
        // Cells as the terminal counts them: two for a wide character, none
        // for an accent.
        FitCase{"wideCharactersTakeTwoCells", 10, FRESH, "\u65e5\u672c\u8a9e \u65e5\u672c\u8a9e",
                "\u65e5\u672c\u8a9e\n\u65e5\u672c\u8a9e", 6},
        FitCase{"accentsTakeNoCell", 9, FRESH, "cafe\u0301 cafe\u0301", "cafe\u0301 cafe\u0301", 9},
        FitCase{"wideWordThatFitsOnlyWithTheLastCell", 7, FRESH, "ab \u65e5\u672c",
                "ab \u65e5\u672c", 7},
        FitCase{"roomDescriptionAt80", 80, FRESH, LONG_LINE,
                "Next to your mattress is your bedside table, which is actually just a cooler\n"
                "with a padlock.",
                15}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A paragraph with the game's wrap rule's newlines written as "|", and the
// text's own newlines as "\n".
WrappedText withWrapPoints(std::string_view marked) {
  WrappedText text{std::string(marked), {}};
  for (std::size_t at = text.text.find('|'); at != std::string::npos;
       at = text.text.find('|', at)) {
    text.text[at] = '\n';
    text.wrapPoints.push_back(at);
  }
  return text;
}

struct FlowCase {
  const char* name;
  int width;
  ScreenRow start;
  std::string_view marked;
  std::string laidOut;
};

void PrintTo(const FlowCase& c, std::ostream* out) {
  *out << c.name;
}

class FlowingParagraphs : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowingParagraphs, FlowAnewOnlyWhereALineDoesNotFit) {
  const FlowCase& c = GetParam();
  ScreenRow row = c.start;
  EXPECT_EQ(fitToWindow(withWrapPoints(c.marked), c.width, &row).text, c.laidOut);
}

constexpr std::string_view DRESSER =
    "The dresser is totally busted. The dresser is at a strange angle. You can see something "
    "inside but unfortunately|you don't have experience pulling drawers out of dressers at "
    "strange angles.";

INSTANTIATE_TEST_SUITE_P(
    Rows, FlowingParagraphs,
    ::testing::Values(
        // Every line fits: the rule's newlines stay, byte for byte.
        FlowCase{"everyLineFits", 12, FRESH, "aaaa bbbb cc|dd ee", "aaaa bbbb cc\ndd ee"},
        FlowCase{"noWidth", 0, FRESH, "aaaa bbbb cc|dd eeee", "aaaa bbbb cc\ndd eeee"},
        // Without the flow: "aaaa bbbb", "cc", "dd eeee".
        FlowCase{"aLineTooWideFlows", 10, FRESH, "aaaa bbbb cc|dd eeee",
                 "aaaa bbbb\n"
                 "cc dd eeee"},
        FlowCase{"everyWrapPointOfTheParagraph", 10, FRESH, "aaa bbb ccc ddd|e fff|ggg hhh",
                 "aaa bbb\n"
                 "ccc ddd e\n"
                 "fff ggg\n"
                 "hhh"},
        FlowCase{"theTextsOwnNewlineStays", 10, FRESH, "aaaa bbbb cc|dd\nee ff",
                 "aaaa bbbb\n"
                 "cc dd\n"
                 "ee ff"},
        FlowCase{"eachParagraphByItself", 10, FRESH, "aaaa bbbb cc|dd\nee|ff\n",
                 "aaaa bbbb\n"
                 "cc dd\n"
                 "ee\n"
                 "ff\n"},
        // The first line is measured from where the cursor stands.
        FlowCase{"fitsAfterAnEarlierPassage", 10, {5, RowEnd::GAP}, "aaa|bbb", "aaa\nbbb"},
        FlowCase{"flowsAfterAnEarlierPassage", 10, {8, RowEnd::GAP}, "aaa|bbb", "\naaa bbb"},
        FlowCase{
            "dresserAt80", 80, FRESH, DRESSER,
            "The dresser is totally busted. The dresser is at a strange angle. You can see\n"
            "something inside but unfortunately you don't have experience pulling drawers out\n"
            "of dressers at strange angles."},
        FlowCase{"dresserAt100", 100, FRESH, DRESSER,
                 "The dresser is totally busted. The dresser is at a strange angle. You can see "
                 "something inside but\n"
                 "unfortunately you don't have experience pulling drawers out of dressers at "
                 "strange angles."},
        FlowCase{"dresserAt120", 120, FRESH, DRESSER,
                 "The dresser is totally busted. The dresser is at a strange angle. You can see "
                 "something inside but unfortunately\n"
                 "you don't have experience pulling drawers out of dressers at strange angles."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AdvanceRow, FollowsTheWindowsOwnWrapAndEcho) {
  ScreenRow row = AFTER_PROMPT;
  advanceRow("look at dresser\n", 80, &row);
  EXPECT_EQ(row.column, 0);
  EXPECT_EQ(row.end, RowEnd::EMPTY);
  row = {4, RowEnd::WORD};
  advanceRow("abc", 5, &row);  // c starts the next row, b filled this one
  EXPECT_EQ(row.column, 2);
  row = {5, RowEnd::WORD};
  advanceRow(" x", 5, &row);  // the space opens the next row
  EXPECT_EQ(row.column, 2);
  EXPECT_EQ(row.end, RowEnd::WORD);
  // A wide character with one cell left on the row starts the next row,
  // and the last cell stays empty.
  row = {4, RowEnd::WORD};
  advanceRow("\u65e5", 5, &row);
  EXPECT_EQ(row.column, 2);
  row = {3, RowEnd::WORD};
  advanceRow("\u65e5", 5, &row);
  EXPECT_EQ(row.column, 5);
}

// The game's own operations on a window 30 columns wide: the cursor is
// followed across writes, typed passages, the echo and a clear.
TEST(WindowOfThirtyColumns, KeepsWordsWholeAcrossEveryKindOfOutput) {
  ScriptedConsole console("\nlook at dresser\n");
  console.setScreenColumns(30);
  narrate(console, "The clock strikes three in the morning.", 40);
  narrate(console, "Dad was back.", 40);
  narrateAndWait(console, "You hear him downstairs.", 40);
  Game game{console};
  readCommand(game);
  printWrapped(console, "The dresser is totally busted and none of its drawers open.");
  console.clear();
  console.write("Your Room, with the mattress in the corner\n");
  EXPECT_EQ(console.transcript(),
            "{40|The clock strikes three in the\nmorning.} {40|Dad was back.} "
            "{40|You\nhear him downstairs.}{in:\u21b5}\n"
            // The echo ended with Enter: the answer starts on a fresh row.
            ">{in:look at dresser\u21b5}\n\n"
            "The dresser is totally busted\nand none of its drawers open.\n"
            "{clear}Your Room, with the mattress\nin the corner\n");
}

// The wrap rule's newlines reach the window rule from every operation that
// wraps, printed at once or typed out.
TEST(WindowOfEightyColumns, FlowsWrappedTextsAsParagraphs) {
  ScriptedConsole console("");
  console.setScreenColumns(80);
  std::string dresser(DRESSER);
  dresser[dresser.find('|')] = ' ';
  printWrapped(console, dresser);
  narrate(console, dresser, 40);
  const std::string flowed =
      "The dresser is totally busted. The dresser is at a strange angle. You can see\n"
      "something inside but unfortunately you don't have experience pulling drawers out\n"
      "of dressers at strange angles.";
  EXPECT_EQ(console.transcript(), flowed + "\n{40|" + flowed + "} ");
}

}  // namespace
}  // namespace tallowmere
