// The Windows console back end on a real console. Wine gives a program a
// console when it is started on a terminal, so this suite runs inside a
// pseudo-terminal; it reads back what the console holds through the console
// API and types keys into the console's own input queue.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console_keys.h"
#include "platform/windows/windows_console.h"

namespace tallowmere {
namespace {

// Bright white on aqua, in the console's own terms.
constexpr WORD GAME_ATTRIBUTES = 0x3F;

using testing::keyboard;
using testing::screen;

CONSOLE_SCREEN_BUFFER_INFO bufferInfo() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(screen(), &info);
  return info;
}

DWORD cellCount() {
  const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
  return static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
}

// Every cell of the screen buffer, row after row.
std::string characters() {
  std::string cells(cellCount(), '\0');
  DWORD read = 0;
  ReadConsoleOutputCharacterA(screen(), cells.data(), cellCount(), COORD{0, 0}, &read);
  cells.resize(read);
  return cells;
}
std::vector<WORD> attributes() {
  std::vector<WORD> cells(cellCount());
  DWORD read = 0;
  ReadConsoleOutputAttribute(screen(), cells.data(), cellCount(), COORD{0, 0}, &read);
  cells.resize(read);
  return cells;
}

// How many cells are not in `wanted`; 0 when the whole window is.
std::size_t cellsNotIn(WORD wanted) {
  std::size_t others = 0;
  for (const WORD cell : attributes()) {
    others += cell == wanted ? 0 : 1;
  }
  return others;
}

// Keys as the player types them, into the console's input queue.
template <typename Keys>
void typeKeys(Keys keys) {
  const std::vector<INPUT_RECORD> records = testing::keyPresses(keys);
  DWORD written = 0;
  ASSERT_NE(
      WriteConsoleInputW(keyboard(), records.data(), static_cast<DWORD>(records.size()), &written),
      0);
  ASSERT_EQ(written, records.size());
}

// What the console is like before the game, to compare with after it.
struct ConsoleState {
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  WORD attributes = 0;
  UINT codePage = 0;

  static ConsoleState now() {
    ConsoleState state;
    GetConsoleMode(keyboard(), &state.inputMode);
    GetConsoleMode(screen(), &state.outputMode);
    state.attributes = bufferInfo().wAttributes;
    state.codePage = GetConsoleOutputCP();
    return state;
  }
  bool operator==(const ConsoleState&) const = default;
};

class RealConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD mode = 0;
    if (GetConsoleMode(screen(), &mode) == 0 || GetConsoleMode(keyboard(), &mode) == 0) {
      // Not skipped: a run that quietly tested nothing would look like a pass.
      FAIL() << "no console: run this program on a terminal or in a console window";
    }
    FlushConsoleInputBuffer(keyboard());
    before_ = ConsoleState::now();
  }
  void TearDown() override {
    if (!HasFatalFailure()) {
      EXPECT_EQ(ConsoleState::now(), before_) << "the console was not put back as it was";
    }
  }

  ConsoleState before_;
};

// A console that takes no escape sequences gets its colours and clears
// through the console API: the whole window in the game's colours, a clear
// that blanks every cell and puts the cursor home, and at the end the
// window in the console's own colours again, with no escape byte shown.
TEST_F(RealConsole, WithoutEscapesTheConsoleApiPaintsClearsAndPutsBack) {
  {
    WindowsConsole screen(Pacing::INSTANT, ConsoleEscapes::NEVER);
    Console console(screen);
    console.setColours();
    EXPECT_EQ(cellsNotIn(GAME_ATTRIBUTES), 0U);
    console.write("The clock strikes three.\n");
    console.clear();
    console.write("x");
    const std::string shown = characters();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], 'x');
    EXPECT_EQ(shown.find_first_not_of(' ', 1), std::string::npos)
        << "the clear left text behind: " << shown.substr(0, 200);
    const COORD cursor = bufferInfo().dwCursorPosition;
    EXPECT_EQ(cursor.X, 1);
    EXPECT_EQ(cursor.Y, 0);
    EXPECT_EQ(cellsNotIn(GAME_ATTRIBUTES), 0U);
  }
  EXPECT_EQ(cellsNotIn(before_.attributes), 0U) << "cells were left in the game's colours";
  EXPECT_EQ(characters().find('\x1b'), std::string::npos);
}

// Plain lines for a screen reader: nothing painted, nothing cleared, no
// escape byte; a clear is an empty line, and the console is put back as it
// was.
TEST_F(RealConsole, PlainLinesLeaveTheConsoleAsItIs) {
  {
    WindowsConsole screen(Pacing::INSTANT, ConsoleEscapes::WHERE_UNDERSTOOD, true);
    EXPECT_FALSE(screen.features().colours);
    Console console(screen);
    console.setColours();
    console.write("The clock strikes three.\n");
    console.clear();
    console.write("x");
    EXPECT_EQ(cellsNotIn(before_.attributes), 0U) << "cells were painted";
    const std::string shown = characters();
    EXPECT_NE(shown.find("The clock strikes three."), std::string::npos) << shown.substr(0, 200);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  }
}

// The title's key test sees a key typed without Enter and leaves it where it
// is; the console's line input then hands the game the whole line, with
// "\n" alone at its end. Ctrl-Z and Enter at the start of a line is the end
// of input.
TEST_F(RealConsole, TheKeyTestLeavesTheKeyForTheLineInput) {
  WindowsConsole screen(Pacing::INSTANT);
  Console console(screen);
  EXPECT_FALSE(console.keyPressed());
  typeKeys("l");
  EXPECT_TRUE(console.keyPressed());
  EXPECT_TRUE(console.keyPressed()) << "the key test took the key away";
  typeKeys("ook at dresser\r");
  char line[64] = {};
  ASSERT_EQ(console.readLine(line, sizeof line), 16U);
  EXPECT_STREQ(line, "look at dresser\n");
  typeKeys("\x1a\r");
  EXPECT_EQ(console.readChar(), END_OF_INPUT);
}

// A word that is not ASCII reaches the game as UTF-8, as on every other
// console, whatever the console's input code page.
TEST_F(RealConsole, LinesReachTheGameInUtf8) {
  WindowsConsole screen(Pacing::INSTANT);
  Console console(screen);
  typeKeys(L"look at caf\u00e9\r");
  std::array<char, 64> line{};
  ASSERT_EQ(console.readLine(line.data(), line.size()), 14U);
  EXPECT_STREQ(line.data(), "look at caf\xc3\xa9\n");
  typeKeys(L"\u65e5\u672c\u8a9e\r");
  ASSERT_EQ(console.readLine(line.data(), 5), 4U);
  EXPECT_STREQ(line.data(), "\xe6\x97\xa5\xe6");
  ASSERT_EQ(console.readLine(line.data(), line.size()), 6U);
  EXPECT_STREQ(line.data(), "\x9c\xac\xe8\xaa\x9e\n");
}

// The window's width, for breaking lines at its edge: a word that would
// run one column past it starts the next row.
TEST_F(RealConsole, LaysTextOutForTheWindowsWidth) {
  WindowsConsole console(Pacing::INSTANT);
  const SMALL_RECT window = bufferInfo().srWindow;
  const int width = window.Right - window.Left + 1;
  ASSERT_GT(width, 4);
  const std::string fits(static_cast<std::size_t>(width - 4), 'a');
  EXPECT_EQ(console.layOut({fits + " bbb", {}}, true).text, fits + " bbb");
  EXPECT_EQ(console.layOut({fits + " bbbb", {}}, true).text, fits + "\nbbbb");
}

}  // namespace
}  // namespace tallowmere
