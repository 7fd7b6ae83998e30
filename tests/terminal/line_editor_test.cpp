// The line editor key by key: what the player sees, and what the game gets.
#include "terminal/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "terminal/text_cells.h"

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

struct KeysCase {
  const char* name;
  std::string keys;
  std::string echo;
  LineEnd end;
  std::string delivered;
};

void PrintTo(const KeysCase& c, std::ostream* out) {
  *out << c.name;
}

class EditorKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(EditorKeys, ShowAndDeliverTheLine) {
  const KeysCase& c = GetParam();
  for (const bool oneByOne : {false, true}) {
    SCOPED_TRACE(oneByOne ? "one byte per read" : "all keys in one read");
    LineEditor editor;
    editor.startLine(AFTER_PROMPT, WIDE);
    const Fed fed = feed(editor, c.keys, oneByOne);
    EXPECT_EQ(fed.echo, c.echo);
    EXPECT_EQ(fed.end, c.end);
    EXPECT_EQ(fed.delivered, c.delivered);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorKeys,
    ::testing::Values(
        // Typing at the end shows what a terminal's own echo shows.
        KeysCase{"enterEndsTheLine", "look at dresser\r", "look at dresser\n", LineEnd::ENTER,
                 "look at dresser\n"},
        KeysCase{"lineFeedIsEnterToo", "go\n", "go\n", LineEnd::ENTER, "go\n"},
        KeysCase{"enterAloneIsAnEmptyLine", "\r", "\n", LineEnd::ENTER, "\n"},
        KeysCase{"backspaceRubsOutTheLastCharacter", "lookx\x7f\r",
                 "lookx\x1b[D" + ERASE_TO_END + "\n", LineEnd::ENTER, "look\n"},
        KeysCase{"controlHIsBackspace", "ab\bc\r", "ab\x1b[D" + ERASE_TO_END + "c\n",
                 LineEnd::ENTER, "ac\n"},
        KeysCase{"backspaceOnAnEmptyLineDoesNothing", "\x7f\x08x\r", "x\n", LineEnd::ENTER, "x\n"},
        // Left twice and a letter: the letter and the rest of the line are
        // written again, and the cursor goes back to stand after the letter.
        KeysCase{"leftAndALetterInsert", "look at dreser" + LEFT + LEFT + "s\r",
                 "look at dreser\x1b[D\x1b[Dser\x1b[2D\x1b[2C\n", LineEnd::ENTER,
                 "look at dresser\n"},
        KeysCase{"rightStopsAtTheEnd", "ab" + LEFT + RIGHT + RIGHT + "c\r", "ab\x1b[D\x1b[Cc\n",
                 LineEnd::ENTER, "abc\n"},
        KeysCase{"leftStopsAtTheStart", "b" + LEFT + LEFT + "a\r", "b\x1b[Dab\x1b[D\x1b[C\n",
                 LineEnd::ENTER, "ab\n"},
        KeysCase{"homeAndEnd", "ook" + HOME + "l" + END + "!\r", "ook\x1b[3Dlook\x1b[3D\x1b[3C!\n",
                 LineEnd::ENTER, "look!\n"},
        KeysCase{"otherHomeAndEndKeys", "b\x1b[1~a\x1b[4~c\x1b[7~\x1b[8~\x1bOH\x1bOF\r",
                 "b\x1b[Dab\x1b[D\x1b[Cc\x1b[3D\x1b[3C\x1b[3D\x1b[3C\n", LineEnd::ENTER, "abc\n"},
        KeysCase{"controlAAndControlE", "ook\x01l\x05!\r", "ook\x1b[3Dlook\x1b[3D\x1b[3C!\n",
                 LineEnd::ENTER, "look!\n"},
        KeysCase{"deleteErasesUnderTheCursor", "abc" + HOME + DELETE + DELETE + "\r",
                 "abc\x1b[3D" + ERASE_TO_END + "bc\x1b[2D" + ERASE_TO_END + "c\x1b[D\x1b[C\n",
                 LineEnd::ENTER, "c\n"},
        KeysCase{"deleteAtTheEndDoesNothing", "ab" + DELETE + "\r", "ab\n", LineEnd::ENTER, "ab\n"},
        KeysCase{"controlUErasesToTheStart", "go to" + LEFT + LEFT + "\x15\r",
                 "go to\x1b[D\x1b[D\x1b[3D" + ERASE_TO_END + "to\x1b[2D\x1b[2C\n", LineEnd::ENTER,
                 "to\n"},
        KeysCase{"controlWErasesTheWordBefore", "look at  \x17\r",
                 "look at  \x1b[4D" + ERASE_TO_END + "\n", LineEnd::ENTER, "look \n"},
        KeysCase{"controlWTwice", "look at dresser\x17\x17\r",
                 "look at dresser\x1b[7D" + ERASE_TO_END + "\x1b[3D" + ERASE_TO_END + "\n",
                 LineEnd::ENTER, "look \n"},
        // Keys the editor does not know show nothing and change nothing,
        // whole sequences included.
        KeysCase{"unknownSequencesDoNothing",
                 "go\x1b[15~\x1b[1;5C\x1bOP\x1b[200~\x1bx\x1bOA\x1b[A\x1b[B\r", "go\n",
                 LineEnd::ENTER, "go\n"},
        KeysCase{"otherControlKeysDoNothing", "\t\x03\x07\x1a\x1cgo\r", "go\n", LineEnd::ENTER,
                 "go\n"},
        KeysCase{"escapeAloneThenEnter", "go\x1b\r", "go\n", LineEnd::ENTER, "go\n"},
        KeysCase{"sequenceCutShortByEnter", "go\x1b[1\r", "go\n", LineEnd::ENTER, "go\n"},
        KeysCase{"escapeAloneThenASequence", "ab\x1b\x1b[Dx\r", "ab\x1b[Dxb\x1b[D\x1b[C\n",
                 LineEnd::ENTER, "axb\n"},
        KeysCase{"overlongSequenceIsTakenWhole", "a\x1b[11111111111111111111111111111111~b\r",
                 "ab\n", LineEnd::ENTER, "ab\n"},
        // A character beyond ASCII is one character to the cursor.
        KeysCase{"charactersBeyondAscii", "caf\xc3\xa9" + LEFT + "\x7f\r",
                 "caf\xc3\xa9\x1b[D\x1b[D" + ERASE_TO_END + "\xc3\xa9\x1b[D\x1b[C\n",
                 LineEnd::ENTER, "ca\xc3\xa9\n"},
        // Ctrl-D: the end of input on an empty line, and elsewhere the line
        // so far without a newline, as a terminal in line mode hands it over.
        KeysCase{"controlDOnAnEmptyLine", "\x04", "", LineEnd::INPUT_ENDED, ""},
        KeysCase{"controlDAfterText", "lo" + LEFT + "\x04", "lo\x1b[D\x1b[C", LineEnd::PART, "lo"},
        KeysCase{"controlDOnALineEmptiedAgain", "a\x7f\x04", "a\x1b[D" + ERASE_TO_END,
                 LineEnd::INPUT_ENDED, ""}),
    [](const ::testing::TestParamInfo<KeysCase>& row) { return row.param.name; });

// Keys beyond ASCII: what the game gets. A character a reader sees as one
// moves and goes as one, whatever its bytes and code points.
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
const std::string MEDIUM_SKIN = "\U0001f3fd";  // a modifier of the emoji before
const std::string JOINER = "\u200d";
const std::string WOMAN = "\U0001f469";
const std::string FLAG_F = "\U0001f1eb";
const std::string FLAG_R = "\U0001f1f7";

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorCharacters,
    ::testing::Values(
        CharactersCase{"backspaceTakesALetterWithItsAccent", "cafe" + ACUTE + "\x7f\r", "caf\n"},
        CharactersCase{"leftStepsOverALetterWithItsAccent", "e" + ACUTE + LEFT + "x\r",
                       "xe" + ACUTE + "\n"},
        CharactersCase{"anAccentTypedAfterLeftGoesOnTheLetterBefore", "ab" + LEFT + ACUTE + "x\r",
                       "a" + ACUTE + "xb\n"},
        CharactersCase{"backspaceTakesAnEmojiWithItsModifier", "a" + THUMB + MEDIUM_SKIN + "\x7f\r",
                       "a\n"},
        CharactersCase{"leftStepsOverAJoinedEmoji", "a" + THUMB + JOINER + WOMAN + LEFT + "x\r",
                       "ax" + THUMB + JOINER + WOMAN + "\n"},
        CharactersCase{"deleteTakesAJoinedEmoji",
                       THUMB + MEDIUM_SKIN + JOINER + WOMAN + "b" + HOME + DELETE + "\r", "b\n"},
        CharactersCase{"flagsPairUp", FLAG_F + FLAG_R + FLAG_F + FLAG_R + LEFT + "\x7f\r",
                       FLAG_F + FLAG_R + "\n"},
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
      EXPECT_EQ(editor.text(), full + c.taken);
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
  EXPECT_EQ(first.echo, "a b\n");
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
  EXPECT_EQ(rest.echo, " at\n");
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
      {"cursorInTheLine", 1, "look" + LEFT + LEFT, {3}, "\r\x1b[C" + ERASE_TO_END + "look\x1b[2D"},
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

// A terminal as far as the editor's echo needs one: characters in UTF-8,
// carriage return, line feed (with the carriage return a terminal adds to
// it), the cursor moves and the erase. As a terminal does, it keeps the cursor
// past a full row on the row's last cell until the next character comes. A
// wide character takes two cells; with only the last cell of a row left, it
// goes to the next row and that cell keeps whatever it showed, and one
// written over half of another blanks the other half. A pictograph joined by
// a zero width joiner to the pictograph before is drawn into that one's cells
// (as tmux does; the joiner comes with its whole sequence, as emoji keyboards
// and pastes send it, so the join never reaches across a move of the cursor),
// and characters of no width are not drawn at all: what this terminal checks
// of them is that they take no cell. Resized, it reflows nothing, as
// terminals keep their alternate screen (tmux, xterm): each row keeps its
// cells where they stood, the cursor keeps its row, and a narrower window
// hides the cells past its edge, which come back when it is wider again (as
// tmux does) unless something was written over them.
class Terminal {
 public:
  Terminal(int width, int promptColumn) : width_(width), kept_(width) {
    rows_.emplace_back(static_cast<std::size_t>(width));
    for (int i = 0; i < promptColumn; ++i) {
      write("#");
    }
  }

  void write(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (!held_.empty() || static_cast<unsigned char>(c) >= 0x80) {
        held_ += c;
        if (isIncompleteCharacter(held_)) {
          continue;
        }
        const DecodedCharacter character = decodeCharacter(held_, 0);
        ASSERT_EQ(character.size, held_.size()) << "bytes that are no character were written";
        put(held_, character.code);
        held_.clear();
      } else if (c == '\r') {
        column_ = 0;
        pending_ = false;
        pictographSoFar_ = joining_ = false;
      } else if (c == '\n') {
        pictographSoFar_ = joining_ = false;
        column_ = 0;
        pending_ = false;
        down();
      } else if (c == '\x1b') {
        pictographSoFar_ = joining_ = false;
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        i += 2;
        int count = 0;
        bool counted = false;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
          count = count * 10 + (bytes[i] - '0');
          counted = true;
          ++i;
        }
        ASSERT_LT(i, bytes.size());
        control(bytes[i], counted ? count : 1);
      } else {
        put(std::string(1, c), static_cast<char32_t>(c));
      }
    }
  }

  // The rows from the prompt's down, as far as anything was written, and at
  // least `count` of them.
  std::vector<std::string> rows(std::size_t count = 0) const {
    std::vector<std::string> shown;
    for (const std::vector<Cell>& row : rows_) {
      std::string line;
      for (int column = 0; column < width_; ++column) {
        line += row[static_cast<std::size_t>(column)].text;
      }
      shown.push_back(line);
    }
    while (shown.size() < count) {
      shown.emplace_back(static_cast<std::size_t>(width_), ' ');
    }
    return shown;
  }
  int row() const { return row_; }
  int column() const { return column_; }
  bool pending() const { return pending_; }

  void resize(int width) {
    if (width == width_) {
      return;  // only the height changed: the cursor stays, past a full row too
    }
    if (width > kept_) {
      kept_ = width;
      for (std::vector<Cell>& row : rows_) {
        row.resize(static_cast<std::size_t>(width));
      }
    }
    width_ = width;
    column_ = std::min(column_, width_ - 1);
    pending_ = false;
  }

  // Where the first character drawn since the last call was drawn, if any.
  bool drewSince(int* row, int* column) {
    const bool drew = drew_;
    *row = drawnRow_;
    *column = drawnColumn_;
    drew_ = false;
    return drew;
  }

 private:
  // A cell: what it shows (a blank, a character, or nothing: the right half
  // of the wide character before), and whether it holds a wide character.
  struct Cell {
    std::string text = " ";
    bool wide = false;
  };

  Cell& at(int row, int column) {
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

  // A cell written over: the wide character it was half of goes.
  void takeOver(int column) {
    Cell& cell = at(row_, column);
    if (cell.wide && column + 1 < width_) {
      at(row_, column + 1) = {};
    } else if (cell.text.empty() && column > 0) {
      at(row_, column - 1) = {};
    }
    cell = {};
  }

  void put(const std::string& bytes, char32_t code) {
    constexpr char32_t JOINER_CODE = 0x200d;
    const bool pictograph = code == 0x1f44d || code == 0x1f469;  // the keys' pictographs
    const bool mark = code == 0x0301 || code == 0x1f3fd;         // the keys' marks
    int cells = cellsOfCharacter(code);
    if (joining_ && pictograph) {
      cells = 0;
    }
    joining_ = pictographSoFar_ && code == JOINER_CODE;
    pictographSoFar_ = pictograph || (pictographSoFar_ && mark);
    if (cells == 0) {
      return;
    }
    ASSERT_LE(cells, width_) << "a character wider than the window";
    if (pending_ || column_ + cells > width_) {
      column_ = 0;
      pending_ = false;
      down();
    }
    for (int c = column_; c < column_ + cells; ++c) {
      takeOver(c);
    }
    at(row_, column_) = {bytes, cells == 2};
    if (cells == 2) {
      at(row_, column_ + 1) = {"", false};
    }
    if (!drew_) {
      drew_ = true;
      drawnRow_ = row_;
      drawnColumn_ = column_;
    }
    if (column_ + cells == width_) {
      column_ = width_ - 1;
      pending_ = true;
    } else {
      column_ += cells;
    }
  }

  void down() {
    ++row_;
    if (static_cast<std::size_t>(row_) == rows_.size()) {
      rows_.emplace_back(static_cast<std::size_t>(kept_));
    }
  }

  void control(char letter, int count) {
    pending_ = letter == 'J' && pending_;
    switch (letter) {
      case 'A':
        ASSERT_GE(row_ - count, 0) << "the cursor went above the prompt";
        row_ -= count;
        break;
      case 'B':
        ASSERT_LT(static_cast<std::size_t>(row_ + count), rows_.size())
            << "the cursor went below anything written: there may be no such row";
        row_ += count;
        break;
      case 'C':
        column_ = std::min(column_ + count, width_ - 1);
        break;
      case 'D':
        column_ = std::max(column_ - count, 0);
        break;
      case 'J':
        ASSERT_FALSE(at(row_, column_).text.empty()) << "an erase from half a wide character";
        for (int c = column_; c < width_; ++c) {
          at(row_, c) = {};
        }
        for (std::size_t r = static_cast<std::size_t>(row_) + 1; r < rows_.size(); ++r) {
          std::fill_n(rows_[r].begin(), width_, Cell{});
        }
        break;
      default:
        FAIL() << "unexpected control " << letter;
    }
  }

  int width_;
  // How many cells each row keeps: the widest the window has been.
  int kept_;
  std::vector<std::vector<Cell>> rows_;
  int row_ = 0;
  int column_ = 0;
  bool pending_ = false;
  std::string held_;  // the first bytes of a character still being written
  bool pictographSoFar_ = false;
  bool joining_ = false;
  bool drew_ = false;
  int drawnRow_ = 0;
  int drawnColumn_ = 0;
};

struct NamedKey {
  std::string bytes;
  const char* name;
};

// Any keys, on windows narrow enough that the line wraps, from prompts at
// every kind of column: after each key the window shows the line as a
// terminal shows it written afresh, and the cursor stands on the character
// it is before (or where the next character will go). With `resizing`, the
// window also takes another of the widths now and then, and shows the line
// as written afresh at that width after a prompt cut at its edge.
void playRandomKeys(const std::vector<NamedKey>& keys, const std::vector<int>& widths,
                    const std::vector<std::string>& recalled, bool resizing = false) {
  std::mt19937 random(18);
  for (const int startWidth : widths) {
    for (const int promptColumn : {0, 1, startWidth - 1, startWidth}) {
      LineEditor editor;
      for (const std::string& line : recalled) {
        editor.startLine({}, startWidth);
        editor.type(line + "\r");
      }
      editor.startLine({promptColumn, RowEnd::WORD}, startWidth);
      Terminal terminal(startWidth, promptColumn);
      int width = startWidth;
      // Since a resize, the prompt is wider than the window: the line starts
      // at the start of the row below.
      bool lineBelow = false;
      std::string typed;
      for (int step = 0; step < 400; ++step) {
        if (resizing && random() % 6 == 0) {
          const int before = width;
          width = widths[random() % widths.size()];
          lineBelow = width != before ? promptColumn >= width : lineBelow;
          typed += "resize-" + std::to_string(width) + " ";
          terminal.resize(width);
          terminal.write(editor.fitWindow(width));
        } else {
          const NamedKey& key = keys[random() % keys.size()];
          typed += std::string(key.name) + " ";
          terminal.write(editor.type(key.bytes).echo);
        }
        SCOPED_TRACE("width " + std::to_string(startWidth) + ", prompt at " +
                     std::to_string(promptColumn) + ", steps: " + typed);
        if (::testing::Test::HasFatalFailure()) {
          return;
        }
        const std::string& text = editor.text();
        const std::size_t cursor = editor.cursor();
        // The prompt as the window shows it now: cut at its edge.
        const int prompt = std::min(promptColumn, width);
        Terminal fresh(width, prompt);
        fresh.write(text);
        ASSERT_EQ(terminal.rows(fresh.rows().size()), fresh.rows(terminal.rows().size()));
        ASSERT_EQ(startOfCluster(text, cursor), cursor) << "the cursor is inside a character";

        Terminal before(width, prompt);
        before.write(text.substr(0, cursor));
        int row = 0;
        int column = 0;
        before.drewSince(&row, &column);
        before.write(text.substr(cursor, endOfCluster(text, cursor) - cursor));
        if (cursor < text.size() && before.drewSince(&row, &column)) {
          ASSERT_FALSE(terminal.pending());
          ASSERT_EQ(terminal.row(), row);
          ASSERT_EQ(terminal.column(), column);
        } else if (before.pending() && terminal.pending()) {
          ASSERT_EQ(terminal.row(), before.row());
          ASSERT_EQ(terminal.column(), before.column());
        } else {
          // Past a full row, the cursor may stand at the start of the next.
          ASSERT_FALSE(terminal.pending());
          ASSERT_EQ(terminal.row(), before.pending() ? before.row() + 1 : before.row());
          ASSERT_EQ(terminal.column(), before.pending() ? 0 : before.column());
        }
      }
      // Enter leaves the cursor at the start of the row after the line,
      // with no empty row between.
      Terminal entered(width, lineBelow ? 0 : std::min(promptColumn, width));
      entered.write(editor.text() + "\n");
      terminal.write(editor.type("\r").echo);
      EXPECT_EQ(terminal.row(), entered.row() + (lineBelow ? 1 : 0));
      EXPECT_EQ(terminal.column(), 0);
      EXPECT_FALSE(terminal.pending());
    }
  }
}

const std::vector<NamedKey> ASCII_KEYS = {
    {"a", "a"},         {"b", "b"},         {" ", "space"},
    {LEFT, "Left"},     {LEFT, "Left"},     {RIGHT, "Right"},
    {HOME, "Home"},     {END, "End"},       {"\x7f", "Backspace"},
    {DELETE, "Delete"}, {"\x15", "Ctrl-U"}, {"\x17", "Ctrl-W"},
    {"\x01", "Ctrl-A"}, {"\x05", "Ctrl-E"}, {UP, "Up"},
    {DOWN, "Down"},     {"xyzzy", "xyzzy"}};

TEST(Editor, TheWindowShowsTheLineAndTheCursorWhereItIs) {
  playRandomKeys(ASCII_KEYS, {4, 5, 10}, {"go to the hallway now", "a b"});
}

// The same with characters beyond ASCII among the keys: wide ones, accents
// typed on their own, emoji with modifiers and joiners, flags, and a
// character of no width.
TEST(Editor, TheWindowShowsWideAndCombinedCharactersAsTheTerminalDoes) {
  std::vector<NamedKey> keys = ASCII_KEYS;
  const std::vector<NamedKey> beyondAscii = {{"\u00e9", "e-acute"},
                                             {ACUTE, "acute"},
                                             {"\u65e5", "sun"},
                                             {"\uff21", "fullwidth-A"},
                                             {"\u65e5\u672c\u8a9e", "three-ideographs"},
                                             {THUMB, "thumb"},
                                             {MEDIUM_SKIN, "skin"},
                                             {THUMB + JOINER + WOMAN, "joined"},
                                             {WOMAN, "woman"},
                                             {FLAG_F, "flag-F"},
                                             {FLAG_R, "flag-R"},
                                             {"\u200b", "zero-width-space"}};
  keys.insert(keys.end(), beyondAscii.begin(), beyondAscii.end());
  keys.insert(keys.end(), beyondAscii.begin(), beyondAscii.end());
  playRandomKeys(
      keys, {2, 3, 4, 5, 10},
      {"go to the hallway now", "\u65e5\u672c " + THUMB + MEDIUM_SKIN + " cafe" + ACUTE});
}

// Resized while a line is edited, narrower and wider again, the window shows
// the line laid out anew for each width, ASCII and beyond.
TEST(Editor, AResizedWindowShowsTheLineAnewForItsWidth) {
  std::vector<NamedKey> keys = ASCII_KEYS;
  keys.insert(keys.end(),
              {{"\u65e5", "sun"}, {THUMB + MEDIUM_SKIN, "thumb-skin"}, {ACUTE, "acute"}});
  playRandomKeys(keys, {2, 3, 5, 10}, {"go to the hallway now"}, true);
}

}  // namespace
}  // namespace tallowmere
