// The line editor key by key: what the player sees, and what the game gets.
#include "terminal/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallowmere {
namespace {

// Where ">" leaves the cursor at a prompt.
constexpr ScreenRow AFTER_PROMPT{1, RowEnd::WORD};
constexpr int WIDE = 80;

const std::string UP = "\x1b[A";
const std::string DOWN = "\x1b[B";
const std::string RIGHT = "\x1b[C";
const std::string LEFT = "\x1b[D";
const std::string HOME = "\x1b[H";
const std::string END = "\x1b[F";
const std::string DELETE = "\x1b[3~";
const std::string ERASE_TO_END = "\x1b[J";

struct Fed {
  std::string echo;
  LineEnd end = LineEnd::NONE;
  std::string delivered;
  std::size_t used = 0;
};

// Feeds `keys` to a line started after the prompt, all at once or (`oneByOne`)
// one byte per run, as keys that arrive in separate reads.
Fed feed(LineEditor& editor, std::string_view keys, bool oneByOne) {
  Fed fed;
  const std::size_t step = oneByOne ? 1 : keys.size();
  while (fed.used < keys.size() && fed.end == LineEnd::NONE) {
    const TypedKeys typed = editor.type(keys.substr(fed.used, step));
    fed.echo += typed.echo;
    fed.used += typed.used;
    fed.end = typed.end;
    fed.delivered = typed.delivered;
  }
  return fed;
}

// What the game gets of keys typed at a prompt; what the screen shows is
// the whole line drawn anew (see EditorRedraw below).
struct KeysCase {
  const char* name;
  std::string keys;
  LineEnd end;
  std::string delivered;
};

void PrintTo(const KeysCase& c, std::ostream* out) {
  *out << c.name;
}

class EditorKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(EditorKeys, DeliverTheLineAsEdited) {
  const KeysCase& c = GetParam();
  for (const bool oneByOne : {false, true}) {
    SCOPED_TRACE(oneByOne ? "one byte per read" : "all keys in one read");
    LineEditor editor;
    editor.startLine(AFTER_PROMPT, WIDE);
    const Fed fed = feed(editor, c.keys, oneByOne);
    EXPECT_EQ(fed.end, c.end);
    EXPECT_EQ(fed.delivered, c.delivered);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorKeys,
    ::testing::Values(
        KeysCase{"enterEndsTheLine", "look at dresser\r", LineEnd::ENTER, "look at dresser\n"},
        KeysCase{"lineFeedIsEnterToo", "go\n", LineEnd::ENTER, "go\n"},
        KeysCase{"enterAloneIsAnEmptyLine", "\r", LineEnd::ENTER, "\n"},
        KeysCase{"backspaceRubsOutTheLastCharacter", "lookx\x7f\r", LineEnd::ENTER, "look\n"},
        KeysCase{"controlHIsBackspace", "ab\bc\r", LineEnd::ENTER, "ac\n"},
        KeysCase{"backspaceOnAnEmptyLineDoesNothing", "\x7f\x08x\r", LineEnd::ENTER, "x\n"},
        KeysCase{"leftAndALetterInsert", "look at dreser" + LEFT + LEFT + "s\r", LineEnd::ENTER,
                 "look at dresser\n"},
        KeysCase{"rightStopsAtTheEnd", "ab" + LEFT + RIGHT + RIGHT + "c\r", LineEnd::ENTER,
                 "abc\n"},
        KeysCase{"leftStopsAtTheStart", "b" + LEFT + LEFT + "a\r", LineEnd::ENTER, "ab\n"},
        KeysCase{"homeAndEnd", "ook" + HOME + "l" + END + "!\r", LineEnd::ENTER, "look!\n"},
        KeysCase{"otherHomeAndEndKeys", "b\x1b[1~a\x1b[4~c\x1b[7~\x1b[8~\x1bOH\x1bOF\r",
                 LineEnd::ENTER, "abc\n"},
        KeysCase{"controlAAndControlE", "ook\x01l\x05!\r", LineEnd::ENTER, "look!\n"},
        KeysCase{"deleteErasesUnderTheCursor", "abc" + HOME + DELETE + DELETE + "\r",
                 LineEnd::ENTER, "c\n"},
        KeysCase{"deleteAtTheEndDoesNothing", "ab" + DELETE + "\r", LineEnd::ENTER, "ab\n"},
        KeysCase{"controlUErasesToTheStart", "go to" + LEFT + LEFT + "\x15\r", LineEnd::ENTER,
                 "to\n"},
        KeysCase{"controlWErasesTheWordBefore", "look at  \x17\r", LineEnd::ENTER, "look \n"},
        KeysCase{"controlWTwice", "look at dresser\x17\x17\r", LineEnd::ENTER, "look \n"},
        // Keys the editor does not know show nothing and change nothing,
        // whole sequences included.
        KeysCase{"unknownSequencesDoNothing",
                 "go\x1b[15~\x1b[1;5C\x1bOP\x1b[200~\x1bx\x1bOA\x1b[A\x1b[B\r", LineEnd::ENTER,
                 "go\n"},
        KeysCase{"otherControlKeysDoNothing", "\t\x03\x07\x1a\x1cgo\r", LineEnd::ENTER, "go\n"},
        KeysCase{"escapeAloneThenEnter", "go\x1b\r", LineEnd::ENTER, "go\n"},
        KeysCase{"sequenceCutShortByEnter", "go\x1b[1\r", LineEnd::ENTER, "go\n"},
        KeysCase{"escapeAloneThenASequence", "ab\x1b\x1b[Dx\r", LineEnd::ENTER, "axb\n"},
        KeysCase{"overlongSequenceIsTakenWhole", "a\x1b[11111111111111111111111111111111~b\r",
                 LineEnd::ENTER, "ab\n"},
        // A character beyond ASCII is one character to the cursor.
        KeysCase{"charactersBeyondAscii", "caf\xc3\xa9" + LEFT + "\x7f\r", LineEnd::ENTER,
                 "ca\xc3\xa9\n"},
        // Ctrl-D: the end of input on an empty line, and elsewhere the line
        // so far without a newline, as a terminal in line mode hands it over.
        KeysCase{"controlDOnAnEmptyLine", "\x04", LineEnd::INPUT_ENDED, ""},
        KeysCase{"controlDAfterText", "lo" + LEFT + "\x04", LineEnd::PART, "lo"},
        KeysCase{"controlDOnALineEmptiedAgain", "a\x7f\x04", LineEnd::INPUT_ENDED, ""}),
    [](const ::testing::TestParamInfo<KeysCase>& row) { return row.param.name; });

// Keys beyond ASCII: what the game gets. A character and the characters of
// no width on it (accents, the vowel and final of a Hangul syllable typed
// letter by letter, a variation selector) move and go as one, whatever their
// bytes and code points.
struct CharactersCase {
  const char* name;
  std::string keys;
  std::string delivered;
};

void PrintTo(const CharactersCase& c, std::ostream* out) {
  *out << c.name;
}

class EditorCharacters : public ::testing::TestWithParam<CharactersCase> {};

TEST_P(EditorCharacters, MoveAndGoWhole) {
  const CharactersCase& c = GetParam();
  for (const bool oneByOne : {false, true}) {
    SCOPED_TRACE(oneByOne ? "one byte per read" : "all keys in one read");
    LineEditor editor;
    editor.startLine(AFTER_PROMPT, WIDE);
    const Fed fed = feed(editor, c.keys, oneByOne);
    EXPECT_EQ(fed.end, LineEnd::ENTER);
    EXPECT_EQ(fed.delivered, c.delivered);
  }
}

const std::string ACUTE = "\u0301";  // a combining accent
const std::string THUMB = "\U0001f44d";

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorCharacters,
    ::testing::Values(
        CharactersCase{"backspaceTakesALetterWithItsAccent", "cafe" + ACUTE + "\x7f\r", "caf\n"},
        CharactersCase{"leftStepsOverALetterWithItsAccent", "e" + ACUTE + LEFT + "x\r",
                       "xe" + ACUTE + "\n"},
        CharactersCase{"anAccentTypedAfterLeftGoesOnTheLetterBefore", "ab" + LEFT + ACUTE + "x\r",
                       "a" + ACUTE + "xb\n"},
        CharactersCase{"backspaceTakesASyllableTypedLetterByLetter", "a\u1100\u1161\u11a8\x7f\r",
                       "a\n"},
        CharactersCase{"leftStepsOverAVariationSelectorWithItsCharacter",
                       "a\u2764\ufe0f" + LEFT + "x\r", "ax\u2764\ufe0f\n"},
        CharactersCase{"deleteTakesAnEmoji", "a" + THUMB + "b" + LEFT + LEFT + DELETE + "\r",
                       "ab\n"},
        CharactersCase{"wideCharactersOneByOne", "\u65e5\u672c\u8a9e" + LEFT + LEFT + "\x7f\r",
                       "\u672c\u8a9e\n"},
        CharactersCase{"controlWStopsAtTheBlankBeforeAWord", "go \u65e5" + ACUTE + "\u672c\x17\r",
                       "go \n"},
        // A control beyond ASCII would move a terminal's cursor: it is a key
        // the editor does not know. So are bytes that are no character.
        CharactersCase{"controlsBeyondAsciiDoNothing", "a\u009b2Jb\r", "a2Jb\n"},
        CharactersCase{"bytesThatAreNoCharacterDoNothing",
                       "a\xff\x80"
                       "b\xe6\x97"
                       "c\xc3\r",
                       "abc\n"}),
    [](const ::testing::TestParamInfo<CharactersCase>& row) { return row.param.name; });

// The line is full at MOST_TYPED bytes: a character that does not fit whole
// is not taken, and smaller ones still are.
TEST(Editor, TheLineLimitTakesOnlyWholeCharacters) {
  struct LimitCase {
    std::size_t free;
    std::string keys;
    std::string taken;
  };
  const LimitCase cases[] = {
      {1, "a", "a"},
      {1, "\u00e9", ""},
      {2, "\u00e9", "\u00e9"},
      {2, "\u65e5", ""},
      {3, "\u65e5", "\u65e5"},
      {3, THUMB, ""},
      {4, THUMB, THUMB},
      {3, "\u00e9\u00e9", "\u00e9"},
      // The accent is a key of its own: the letter stays, bare.
      {2, "e" + ACUTE, "e"},
      {3, "e" + ACUTE, "e" + ACUTE},
  };
  for (const LimitCase& c : cases) {
    for (const bool oneByOne : {false, true}) {
      SCOPED_TRACE(std::to_string(c.free) + " bytes free for " + c.keys +
                   (oneByOne ? ", one byte per read" : ""));
      LineEditor editor;
      editor.startLine(AFTER_PROMPT, WIDE);
      const std::string full(LineEditor::MOST_TYPED - c.free, 'a');
      editor.type(full);
      feed(editor, c.keys, oneByOne);
      EXPECT_EQ(editor.type("\r").delivered, full + c.taken + "\n");
    }
  }
}

TEST(Editor, KeysAfterTheEndOfALineWaitForTheNext) {
  LineEditor editor;
  editor.startLine(AFTER_PROMPT, WIDE);
  const std::string keys = "a b\rc d\r";
  const TypedKeys first = editor.type(keys);
  EXPECT_EQ(first.used, 4U);
  EXPECT_EQ(first.echo, "\r\x1b[C" + ERASE_TO_END + "a b\n");
  EXPECT_EQ(first.delivered, "a b\n");
  EXPECT_EQ(first.row.column, 0);
  editor.startLine(AFTER_PROMPT, WIDE);
  const TypedKeys second = editor.type(std::string_view(keys).substr(first.used));
  EXPECT_EQ(second.used, 4U);
  EXPECT_EQ(second.delivered, "c d\n");
}

TEST(Editor, ALineHandedOverInPartsGoesOnWhereThePartEnded) {
  LineEditor editor;
  editor.startLine(AFTER_PROMPT, WIDE);
  const TypedKeys part = editor.type("look\x04");
  EXPECT_EQ(part.end, LineEnd::PART);
  EXPECT_EQ(part.row.column, 5);
  editor.startLine(part.row, WIDE);
  // The part handed over is the game's: Backspace cannot reach it.
  const TypedKeys rest = editor.type("\x7f\x7f at\r");
  EXPECT_EQ(rest.delivered, " at\n");
  EXPECT_EQ(rest.echo, "\r\x1b[5C" + ERASE_TO_END + " at\n");
  // The whole line comes back with Up.
  editor.startLine(AFTER_PROMPT, WIDE);
  EXPECT_EQ(editor.type(UP + "\r").delivered, "look at\n");
}

// Lines entered one after another, then keys on a new line.
struct HistoryCase {
  const char* name;
  std::vector<std::string> entered;
  std::string keys;
  std::string delivered;
};

void PrintTo(const HistoryCase& c, std::ostream* out) {
  *out << c.name;
}

class EditorHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(EditorHistory, UpAndDownWalkThroughEnteredLines) {
  const HistoryCase& c = GetParam();
  LineEditor editor;
  for (const std::string& line : c.entered) {
    editor.startLine(AFTER_PROMPT, WIDE);
    ASSERT_EQ(editor.type(line + "\r").end, LineEnd::ENTER);
  }
  editor.startLine(AFTER_PROMPT, WIDE);
  const Fed fed = feed(editor, c.keys, false);
  EXPECT_EQ(fed.end, LineEnd::ENTER);
  EXPECT_EQ(fed.delivered, c.delivered);
}

std::vector<std::string> numberedLines(int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    lines.push_back("line " + std::to_string(i));
  }
  return lines;
}

std::string repeated(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) {
    keys += key;
  }
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EditorHistory,
    ::testing::Values(
        HistoryCase{"upRecallsTheLastLine", {"look at dresser"}, UP + "\r", "look at dresser\n"},
        HistoryCase{"applicationModeUpToo", {"look at dresser"}, "\x1bOA\r", "look at dresser\n"},
        HistoryCase{
            "upAndEdit", {"look at dresser"}, UP + LEFT + LEFT + "x\r", "look at dressxer\n"},
        HistoryCase{"upTwiceIsTheOneBefore", {"a 1", "b 2"}, UP + UP + "\r", "a 1\n"},
        HistoryCase{"upStopsAtTheOldest", {"a 1", "b 2"}, UP + UP + UP + UP + "\r", "a 1\n"},
        HistoryCase{"downComesBack", {"a 1", "b 2"}, UP + UP + DOWN + "\r", "b 2\n"},
        HistoryCase{"theLineBeingTypedIsKept", {"a 1"}, "go" + UP + DOWN + "!\r", "go!\n"},
        HistoryCase{"downOnTheLineBeingTypedDoesNothing", {"a 1"}, "go" + DOWN + "\r", "go\n"},
        HistoryCase{"upWithNoHistoryDoesNothing", {}, "go" + UP + "\r", "go\n"},
        HistoryCase{"aLineRepeatedIsKeptOnce", {"a 1", "b 2", "b 2"}, UP + UP + "\r", "a 1\n"},
        HistoryCase{
            "aLineRepeatedLaterIsKeptAgain", {"a 1", "b 2", "a 1"}, UP + UP + "\r", "b 2\n"},
        HistoryCase{"blankLinesAreNotKept", {"a 1", "", "  "}, UP + "\r", "a 1\n"},
        HistoryCase{"anEditedOldLineStaysAsItWas",
                    {"a 1", "b 2"},
                    UP + UP + "x" + DOWN + UP + "\r",
                    "a 1\n"},
        HistoryCase{"theLastFiftyAreKept", numberedLines(51), repeated(UP, 60) + "\r", "line 1\n"}),
    [](const ::testing::TestParamInfo<HistoryCase>& row) { return row.param.name; });

TEST(Editor, AnEditedRecalledLineIsEnteredAsANewLine) {
  LineEditor editor;
  for (const std::string& keys : {std::string("look at dresser\r"), UP + "\x17lamp\r"}) {
    editor.startLine(AFTER_PROMPT, WIDE);
    editor.type(keys);
  }
  editor.startLine(AFTER_PROMPT, WIDE);
  EXPECT_EQ(editor.type(UP + UP + "\r").delivered, "look at dresser\n");
}

// A resized window: the line is taken back to the prompt's row and written
// again at the new width, after the prompt, or on the row below when the
// prompt is wider than the window. The same width shows nothing.
TEST(Editor, AResizedWindowHasTheLineWrittenAgainFromThePromptsRow) {
  struct ResizeCase {
    const char* name;
    int promptColumn;
    std::string keys;  // typed at 10 columns
    std::vector<int> widths;
    std::string echo;  // of the resizes
  };
  const ResizeCase cases[] = {
      {"wider", 1, "look at dresser", {20}, "\r\x1b[A\x1b[C" + ERASE_TO_END + "look at dresser"},
      {"narrower", 1, "look at dresser", {5}, "\r\x1b[A\x1b[C" + ERASE_TO_END + "look at dresser"},
      {"cursorInTheLine", 1, "look" + LEFT + LEFT, {3}, "\r\x1b[C" + ERASE_TO_END + "look\r"},
      {"promptWiderThanTheWindowAndBack",
       8,
       "abc",
       {6, 10},
       "\r\x1b[A\n" + ERASE_TO_END + "abc\r\x1b[A\x1b[8C" + ERASE_TO_END + "abc"},
      {"sameWidth", 1, "look at dresser", {10}, ""},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    editor.startLine({c.promptColumn, RowEnd::WORD}, 10);
    editor.type(c.keys);
    std::string echo;
    for (const int width : c.widths) {
      echo += editor.fitWindow(width);
    }
    EXPECT_EQ(echo, c.echo);
  }
}

// What the screen is sent: after each run of keys that changed the line or
// moved the cursor, the whole line drawn anew, as linenoise draws it: to the
// start of the prompt's row (up as many rows as the cursor stood below it),
// past the prompt, everything below erased, the line, and the cursor moved
// back onto the character it stands before, or to where the next character
// will go. What a terminal does with it is a terminal's rule: a character
// with no room left on its row starts the next, a wide one leaving the last
// cell empty, and a row filled to its edge keeps the cursor until the next
// character comes.
struct RedrawCase {
  const char* name;
  int promptColumn;
  int width;
  std::vector<std::string> runs;
  std::string lastEcho;
};

void PrintTo(const RedrawCase& c, std::ostream* out) {
  *out << c.name;
}

class EditorRedraw : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(EditorRedraw, DrawsTheWholeLineAndPlacesTheCursor) {
  const RedrawCase& c = GetParam();
  LineEditor editor;
  editor.startLine({c.promptColumn, RowEnd::WORD}, c.width);
  std::string echo;
  for (const std::string& run : c.runs) {
    echo = editor.type(run).echo;
  }
  EXPECT_EQ(echo, c.lastEcho);
}

const std::string TO_PROMPT = "\r\x1b[C";  // to the row's start, past ">"

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorRedraw,
    ::testing::Values(
        RedrawCase{"typedAtTheEnd", 1, WIDE, {"look"}, TO_PROMPT + ERASE_TO_END + "look"},
        RedrawCase{"aMovePlacesTheCursor",
                   1,
                   WIDE,
                   {"look", LEFT + LEFT},
                   TO_PROMPT + ERASE_TO_END + "look\r\x1b[3C"},
        RedrawCase{"nothingChangedDrawsNothing", 1, WIDE, {"go", RIGHT + DOWN + DELETE}, ""},
        RedrawCase{"aWrappedLineIsTakenBackToThePromptsRow",
                   1,
                   5,
                   {"abcdefg", LEFT + LEFT + LEFT},
                   "\r\x1b[A\x1b[C" + ERASE_TO_END + "abcdefg\r"},
        RedrawCase{"aLineToTheEdgeTakesTheCursorToTheNextRow",
                   1,
                   5,
                   {"abcd"},
                   TO_PROMPT + ERASE_TO_END + "abcd\n"},
        RedrawCase{"aWideCharacterWithNoRoomLeftStartsTheNextRow",
                   1,
                   5,
                   {"abc\u65e5", HOME},
                   "\r\x1b[A\x1b[C" + ERASE_TO_END + "abc\u65e5\r\x1b[A\x1b[C"},
        RedrawCase{"theCursorStandsOnAWideCharacterMovedOn",
                   1,
                   5,
                   {"abc\u65e5" + LEFT},
                   TO_PROMPT + ERASE_TO_END + "abc\u65e5\r"},
        RedrawCase{"anAccentTakesNoCell",
                   1,
                   WIDE,
                   {"e" + ACUTE + "x" + LEFT},
                   TO_PROMPT + ERASE_TO_END + "e" + ACUTE + "x\r\x1b[2C"},
        RedrawCase{"aPromptThatFillsItsRowHasTheLineOnTheNext",
                   5,
                   5,
                   {"ab"},
                   "\r\n" + ERASE_TO_END + "ab"}),
    [](const ::testing::TestParamInfo<RedrawCase>& row) { return row.param.name; });

// Enter takes the cursor to the start of the row after the line, with no
// empty row between: from its end, drawn there first when the cursor stood
// elsewhere, or from where it stands already past a full row.
TEST(Editor, EnterLeavesTheCursorAtTheStartOfTheRowAfterTheLine) {
  struct EnterCase {
    const char* name;
    int promptColumn;
    int width;
    std::vector<std::string> runs;
    std::string echo;  // of Enter
  };
  const EnterCase cases[] = {
      {"atTheEnd", 1, WIDE, {"go"}, "\n"},
      {"fromInsideTheLine", 1, WIDE, {"go" + LEFT}, TO_PROMPT + ERASE_TO_END + "go\n"},
      {"pastAFullRow", 1, 5, {"abcd"}, ""},
      {"anEmptyLineBelowAFullPrompt", 5, 5, {"a", "\x7f"}, ""},
      {"anEmptyLineAfterAFullPrompt", 5, 5, {}, "\n"},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    editor.startLine({c.promptColumn, RowEnd::WORD}, c.width);
    for (const std::string& run : c.runs) {
      editor.type(run);
    }
    const TypedKeys entered = editor.type("\r");
    EXPECT_EQ(entered.echo, c.echo);
    EXPECT_EQ(entered.row.column, 0);
    EXPECT_EQ(entered.end, LineEnd::ENTER);
  }
}

}  // namespace
}  // namespace tallowmere
