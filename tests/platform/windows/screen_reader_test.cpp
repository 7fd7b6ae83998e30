// The real Windows program on a real console, with the system's
// screen-reader flag set as a screen reader sets it, and without: plain
// lines, told before the title, with no escape byte and the title drawn once;
// or the game's own screen, as ever. Like the console back end's suite, this
// one runs inside a pseudo-terminal, where Wine gives the program a console,
// and reads back what the console holds through the console API.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console_keys.h"
#include "started_program.h"
#include "support/scratch_folder.h"
#include "support/texts.h"

namespace tallowmere {
namespace {

// Taken as a whole path before the test changes its working folder.
const std::filesystem::path GAME = std::filesystem::absolute(INSTANT_GAME);

constexpr std::string_view TOLD =
    "A screen reader is listening, so the story is told in plain lines (--no-plain turns them "
    "off).";
constexpr auto WAIT = std::chrono::seconds(20);

using testing::keyboard;
using testing::screen;

// Every cell of the screen buffer, row after row.
std::string characters() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(screen(), &info);
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  std::string shown(cells, '\0');
  DWORD read = 0;
  ReadConsoleOutputCharacterA(screen(), shown.data(), cells, COORD{0, 0}, &read);
  shown.resize(read);
  return shown;
}

// The buffer's rows as one text, each run of spaces one space: a text that
// went on to the next row reads as it was written.
std::string squeezed(std::string_view cells) {
  std::string text;
  for (const char cell : cells) {
    if (cell != ' ' || (!text.empty() && text.back() != ' ')) {
      text += cell;
    }
  }
  return text;
}

// The whole buffer blank, the cursor home.
void blankScreen() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(screen(), &info);
  DWORD written = 0;
  FillConsoleOutputCharacterA(screen(), ' ',
                              static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y),
                              COORD{0, 0}, &written);
  SetConsoleCursorPosition(screen(), COORD{0, 0});
}

void typeKeys(std::string_view keys) {
  const std::vector<INPUT_RECORD> records = testing::keyPresses(keys);
  DWORD written = 0;
  WriteConsoleInputW(keyboard(), records.data(), static_cast<DWORD>(records.size()), &written);
}

// The system's screen-reader flag set for the span of a test, for this
// session only, and put back as it was.
class ScreenReaderFlag {
 public:
  explicit ScreenReaderFlag(bool running) {
    SystemParametersInfoW(SPI_GETSCREENREADER, 0, &was_, 0);
    set(running);
  }
  ~ScreenReaderFlag() { set(was_ != FALSE); }
  ScreenReaderFlag(const ScreenReaderFlag&) = delete;
  ScreenReaderFlag& operator=(const ScreenReaderFlag&) = delete;

  static bool set(bool running) {
    return SystemParametersInfoW(SPI_SETSCREENREADER, running ? TRUE : FALSE, nullptr,
                                 SPIF_SENDCHANGE) != 0;
  }

 private:
  BOOL was_ = FALSE;
};

// What a game on this console came to.
struct Played {
  bool ended = false;
  DWORD status = 0;
  // The console took escape sequences while the game ran: the game asked
  // for them, as it does for its own screen.
  bool escapesOn = false;
  // What the console's buffer held at the end, squeezed.
  std::string shown;
};

class ScreenReaderOnTheConsole : public testing::InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    DWORD mode = 0;
    if (GetConsoleMode(screen(), &mode) == 0 || GetConsoleMode(keyboard(), &mode) == 0) {
      // Not skipped: a run that quietly tested nothing would look like a pass.
      FAIL() << "no console: run this program on a terminal or in a console window";
    }
  }

  // The game started on this console; once it shows its title, or takes
  // escapes, a key and Enter, then Ctrl-Z and Enter, which ends it at the
  // opening's first wait.
  static Played play() {
    Played played;
    blankScreen();
    FlushConsoleInputBuffer(keyboard());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const PROCESS_INFORMATION process = testing::startProgram(GAME, {}, startup, FALSE);
    if (process.hProcess == nullptr) {
      ADD_FAILURE() << "the game did not start: " << GetLastError();
      return played;
    }
    const auto deadline = std::chrono::steady_clock::now() + WAIT;
    bool titled = false;
    while (std::chrono::steady_clock::now() < deadline &&
           WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
      DWORD mode = 0;
      played.escapesOn = played.escapesOn || (GetConsoleMode(screen(), &mode) != 0 &&
                                              (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0);
      if (characters().find("Press any key") != std::string::npos || played.escapesOn) {
        titled = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Long enough for a swimming fish to have swum many sweeps.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (titled) {
      typeKeys("x\r\x1a\r");
    }
    const DWORD left = static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count());
    played.ended = WaitForSingleObject(process.hProcess, titled ? left : 0) == WAIT_OBJECT_0;
    if (!played.ended) {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    GetExitCodeProcess(process.hProcess, &played.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    played.shown = squeezed(characters());
    return played;
  }
};

TEST_F(ScreenReaderOnTheConsole, GivesPlainLinesToldBeforeTheTitle) {
  Played played;
  {
    const ScreenReaderFlag flag(true);
    BOOL running = FALSE;
    ASSERT_NE(SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0), 0);
    ASSERT_NE(running, FALSE) << "this Windows keeps no screen-reader flag";
    played = play();
  }
  ASSERT_TRUE(played.ended) << played.shown.substr(0, 800);
  EXPECT_EQ(played.status, 0U);
  EXPECT_FALSE(played.escapesOn) << "the console was set to take escape sequences";
  EXPECT_EQ(played.shown.find('\x1b'), std::string::npos) << played.shown.substr(0, 800);
  EXPECT_EQ(testing::countOf(played.shown, TOLD), 1U) << played.shown.substr(0, 800);
  EXPECT_EQ(testing::countOf(played.shown, "TALLOWMERE"), 1U) << played.shown.substr(0, 800);
  EXPECT_LT(played.shown.find(TOLD), played.shown.find("TALLOWMERE"));
  EXPECT_NE(played.shown.find("The clock strikes three"), std::string::npos)
      << played.shown.substr(0, 800);
}

// Without the flag the game plays on its own screen, through escape
// sequences, as it always did, and says nothing of a screen reader.
TEST_F(ScreenReaderOnTheConsole, WithoutTheFlagLeavesTheGameAsEver) {
  Played played;
  {
    const ScreenReaderFlag flag(false);
    played = play();
  }
  ASSERT_TRUE(played.ended) << played.shown.substr(0, 800);
  EXPECT_EQ(played.status, 0U);
  EXPECT_TRUE(played.escapesOn);
  EXPECT_EQ(testing::countOf(played.shown, TOLD), 0U) << played.shown.substr(0, 800);
}

}  // namespace
}  // namespace tallowmere
