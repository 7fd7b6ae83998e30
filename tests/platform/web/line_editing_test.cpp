// The page's line editing, key by key: what the player sees and what the game
// gets.
#include "platform/web/line_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tallowmere {
namespace {

// Feeds typed bytes one at a time to applyTypedByte and compares the three places they end up: the
// echo, the finished lines and the text still pending in the EditedLine. The line and both output
// strings last for the whole case, so results build up over several Enters.
struct EditingCase {
  const char* name;
  std::string typed;
  std::string echo;      // what the widget shows
  std::string finished;  // what the game reads
  std::string pending;   // still being typed
};

class LineEditing : public testing::TestWithParam<EditingCase> {};

TEST_P(LineEditing, EchoesAndHandsOverWholeLines) {
  const EditingCase& c = GetParam();
  EditedLine line;
  std::string echo;
  std::string finished;
  int enters = 0;
  for (const char byte : c.typed) {
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xc3 is passed as 195, not
    // -61.
    enters += applyTypedByte(line, static_cast<unsigned char>(byte), echo, finished) ? 1 : 0;
  }
  EXPECT_EQ(echo, c.echo);
  EXPECT_EQ(finished, c.finished);
  EXPECT_EQ(line.text, c.pending);
  // True must come back once per finished line: "a\rb\rc" finishes two, so two.
  EXPECT_EQ(enters, static_cast<int>(std::count(c.finished.begin(), c.finished.end(), '\n')));
}

// A rub-out echoes "\b \b": back, blank, back again. One literal is split before "a" because a hex
// escape takes in every hex digit after it, and would read \x7fa.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    testing::Values(
        EditingCase{"EnterEndsTheLine", "look at dresser\r", "look at dresser\n",
                    "look at dresser\n", ""},
        EditingCase{"BackspaceRubsOutTheLastCharacter", "lookx\x7f\r", "lookx\b \b\n", "look\n",
                    ""},
        EditingCase{"BackspaceOnAnEmptyLineDoesNothing",
                    "\x7f\x7f"
                    "a\r",
                    "a\n", "a\n", ""},
        EditingCase{"ControlHAndLineFeedWorkToo", "a\bb\n", "a\b \bb\n", "b\n", ""},
        EditingCase{"OtherControlKeysAreIgnored", "\x03\x04\tgo\r", "go\n", "go\n", ""},
        EditingCase{"CharactersBeyondAsciiAreLeftOut", "caf\xc3\xa9\r", "caf\n", "caf\n", ""},
        EditingCase{"ALineWithoutEnterStaysPending", "fi", "fi", "", "fi"},
        EditingCase{"EnterAloneIsAnEmptyLine", "\r", "\n", "\n", ""},
        EditingCase{"TypedAheadLinesComeOneAfterAnother", "a\rb\rc", "a\nb\nc", "a\nb\n", "c"}),
    [](const testing::TestParamInfo<EditingCase>& row) { return row.param.name; });

}  // namespace
}  // namespace tallowmere
