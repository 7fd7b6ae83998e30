// The line editor key by key: what the player sees, and what the game gets.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
        KeysCase{"controlDOnAnEmptyLine", "\x04", "", LineEnd::END_OF_INPUT, ""},
        KeysCase{"controlDAfterText", "lo" + LEFT + "\x04", "lo\x1b[D\x1b[C", LineEnd::PART, "lo"},
        KeysCase{"controlDOnALineEmptiedAgain", "a\x7f\x04", "a\x1b[D" + ERASE_TO_END,
                 LineEnd::END_OF_INPUT, ""}),
    [](const ::testing::TestParamInfo<KeysCase>& row) { return row.param.name; });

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

TEST(Editor, ControlDDoesNothingWhereItIsNoEndOfInput) {
  LineEditor editor(false);
  editor.startLine(AFTER_PROMPT, WIDE);
  const TypedKeys typed = editor.type("\x04go\x04\r");
  EXPECT_EQ(typed.end, LineEnd::ENTER);
  EXPECT_EQ(typed.delivered, "go\n");
  EXPECT_EQ(typed.echo, "go\n");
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

// A terminal as far as the editor's echo needs one: characters, carriage
// return, line feed (with the carriage return a terminal adds to it), the
// cursor moves and the erase. As a terminal does, it keeps the cursor past a
// full row on the row's last cell until the next character comes.
class Terminal {
 public:
  Terminal(int width, int promptColumn) : width_(width) {
    rows_.emplace_back(static_cast<std::size_t>(width), ' ');
    for (int i = 0; i < promptColumn; ++i) {
      put('#');
    }
  }

  void write(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\r') {
        column_ = 0;
        pending_ = false;
      } else if (c == '\n') {
        column_ = 0;
        pending_ = false;
        down();
      } else if (c == '\x1b') {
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
        put(c);
      }
    }
  }

  // The rows from the prompt's down, as far as anything was written.
  std::vector<std::string> rows() const { return rows_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool pending() const { return pending_; }

 private:
  void put(char c) {
    if (pending_) {
      column_ = 0;
      pending_ = false;
      down();
    }
    rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = c;
    if (column_ == width_ - 1) {
      pending_ = true;
    } else {
      ++column_;
    }
  }

  void down() {
    ++row_;
    if (static_cast<std::size_t>(row_) == rows_.size()) {
      rows_.emplace_back(static_cast<std::size_t>(width_), ' ');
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
        std::fill(rows_[static_cast<std::size_t>(row_)].begin() + column_,
                  rows_[static_cast<std::size_t>(row_)].end(), ' ');
        for (std::size_t r = static_cast<std::size_t>(row_) + 1; r < rows_.size(); ++r) {
          rows_[r].assign(static_cast<std::size_t>(width_), ' ');
        }
        break;
      default:
        FAIL() << "unexpected control " << letter;
    }
  }

  int width_;
  std::vector<std::string> rows_;
  int row_ = 0;
  int column_ = 0;
  bool pending_ = false;
};

// What the window must show: the prompt's cells, then the line, row by row.
std::vector<std::string> expectedRows(int width, int promptColumn, const std::string& text,
                                      std::size_t rowCount) {
  std::string cells = std::string(static_cast<std::size_t>(promptColumn), '#') + text;
  std::vector<std::string> rows;
  for (std::size_t r = 0; r < rowCount; ++r) {
    const std::size_t from = r * static_cast<std::size_t>(width);
    std::string row =
        from < cells.size() ? cells.substr(from, static_cast<std::size_t>(width)) : "";
    row.resize(static_cast<std::size_t>(width), ' ');
    rows.push_back(row);
  }
  return rows;
}

// Any keys, on windows narrow enough that the line wraps, from prompts at
// every kind of column: after each key the window shows the line, and the
// cursor stands where the next character will go.
TEST(Editor, TheWindowShowsTheLineAndTheCursorWhereItIs) {
  struct NamedKey {
    std::string bytes;
    const char* name;
  };
  const std::vector<NamedKey> keys = {{"a", "a"},         {"b", "b"},         {" ", "space"},
                                      {LEFT, "Left"},     {LEFT, "Left"},     {RIGHT, "Right"},
                                      {HOME, "Home"},     {END, "End"},       {"\x7f", "Backspace"},
                                      {DELETE, "Delete"}, {"\x15", "Ctrl-U"}, {"\x17", "Ctrl-W"},
                                      {"\x01", "Ctrl-A"}, {"\x05", "Ctrl-E"}, {UP, "Up"},
                                      {DOWN, "Down"},     {"xyzzy", "xyzzy"}};
  std::mt19937 random(18);
  for (const int width : {4, 5, 10}) {
    for (const int promptColumn : {0, 1, width - 1, width}) {
      LineEditor editor;
      // Lines to recall, one longer than a row.
      for (const char* line : {"go to the hallway now", "a b"}) {
        editor.startLine({}, width);
        editor.type(std::string(line) + "\r");
      }
      editor.startLine({promptColumn, RowEnd::WORD}, width);
      Terminal terminal(width, promptColumn);
      std::string typed;
      for (int step = 0; step < 400; ++step) {
        const NamedKey& key = keys[random() % keys.size()];
        typed += std::string(key.name) + " ";
        SCOPED_TRACE("width " + std::to_string(width) + ", prompt at " +
                     std::to_string(promptColumn) + ", keys: " + typed);
        terminal.write(editor.type(key.bytes).echo);
        if (::testing::Test::HasFatalFailure()) {
          return;
        }
        const std::string& text = editor.text();
        ASSERT_EQ(terminal.rows(), expectedRows(width, promptColumn, text, terminal.rows().size()));
        const int cell = promptColumn + static_cast<int>(editor.cursor());
        const bool atRowEnd = editor.cursor() == text.size() && cell > 0 && cell % width == 0;
        if (atRowEnd && terminal.pending()) {
          ASSERT_EQ(terminal.row(), cell / width - 1);
        } else {
          ASSERT_FALSE(terminal.pending());
          ASSERT_EQ(terminal.row(), cell / width);
          ASSERT_EQ(terminal.column(), cell % width);
        }
      }
      // Enter leaves the cursor at the start of the row after the line,
      // with no empty row between.
      const int length = static_cast<int>(editor.text().size());
      terminal.write(editor.type("\r").echo);
      EXPECT_EQ(terminal.row(), length == 0 ? 1 : (promptColumn + length - 1) / width + 1);
      EXPECT_EQ(terminal.column(), 0);
      EXPECT_FALSE(terminal.pending());
    }
  }
}

}  // namespace
}  // namespace tallowmere
