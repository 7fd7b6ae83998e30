// The real console on Windows: console modes, escape sequences where the
// console understands them and the console API where it does not, and a
// performance-counter clock. Nothing else in the game touches the console.
#include "platform/windows/windows_console.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/windows/write_all.h"
#include "terminal/escapes.h"
#include "terminal/terminal_screen.h"

namespace tallowmere {
namespace {

// Asks CreateWaitableTimerExW for a timer that wakes within a fraction of a
// millisecond (Windows 10 1803 and later); older headers do not name it.
constexpr DWORD HIGH_RESOLUTION_TIMER = 0x00000002;

// A waitable timer counts in units of 100 ns.
constexpr std::int64_t NANOS_PER_TIMER_UNIT = 100;
constexpr std::int64_t NANOS_PER_MS = 1'000'000;
constexpr std::int64_t NANOS_PER_SECOND = 1'000'000'000;

// Bright white text on aqua, for a console that does not understand escape
// sequences: the colours of the game's escapes, in the console's own terms.
constexpr WORD GAME_ATTRIBUTES = BACKGROUND_GREEN | BACKGROUND_BLUE | FOREGROUND_RED |
                                 FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY;

// The game's texts are plain ASCII or UTF-8, whatever code page the console
// was left in.
constexpr UINT UTF8_CODE_PAGE = 65001;

// The Windows console's end-of-file key: Ctrl-Z, then Enter, at the start of
// a line.
constexpr char END_OF_FILE_KEY = '\x1a';

// What the way out needs to put the console back. Written before the change
// it guards, so Ctrl-C in between still finds it.
struct FoundConsole {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  bool inputIsConsole = false;
  bool outputIsConsole = false;
  // The console takes the game's escape sequences as they are.
  bool escapes = false;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  WORD attributes = 0;
  UINT outputCodePage = 0;
};
FoundConsole found;
std::atomic<bool> modesChanged{false};
std::atomic<bool> coloursChanged{false};
std::atomic<bool> codePageChanged{false};
std::atomic<bool> onGameScreen{false};
// Set once a control event has put the console back and is ending the game.
std::atomic<bool> ending{false};
// Held by every write to the console, so the way out never cuts into the
// middle of an escape sequence.
std::mutex outputLock;

// The whole screen buffer: every cell the console API clear and colour touch.
bool screenBuffer(CONSOLE_SCREEN_BUFFER_INFO* info, DWORD* cells) {
  if (GetConsoleScreenBufferInfo(found.output, info) == 0) {
    return false;
  }
  *cells = static_cast<DWORD>(info->dwSize.X) * static_cast<DWORD>(info->dwSize.Y);
  return true;
}

// A clear through the console API, for a console without escape sequences:
// every cell blank in the current colours, the cursor at the top left.
void clearByConsoleApi() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  DWORD cells = 0;
  if (!screenBuffer(&info, &cells)) {
    return;
  }
  const COORD topLeft{0, 0};
  DWORD done = 0;
  FillConsoleOutputCharacterA(found.output, ' ', cells, topLeft, &done);
  FillConsoleOutputAttribute(found.output, info.wAttributes, cells, topLeft, &done);
  SetConsoleCursorPosition(found.output, topLeft);
}

// Every cell of the window in `attributes`, text already shown included, and
// what comes next in them too: as the COLOR command does.
void paintByConsoleApi(WORD attributes) {
  SetConsoleTextAttribute(found.output, attributes);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  DWORD cells = 0;
  if (screenBuffer(&info, &cells)) {
    DWORD done = 0;
    FillConsoleOutputAttribute(found.output, attributes, cells, COORD{0, 0}, &done);
  }
}

void restoreUnlocked() {
  const bool colours = coloursChanged.exchange(false);
  if (colours && !found.escapes) {
    // No screen of its own to leave: the window takes the console's own
    // colours again, with no cell left in the game's.
    paintByConsoleApi(found.attributes);
  }
  // As on a POSIX terminal, where the console takes the escapes.
  const ScreenUndo undo(colours && found.escapes, onGameScreen.exchange(false));
  writeAll(found.output, undo.bytes());
  if (modesChanged.exchange(false)) {
    if (found.outputIsConsole) {
      SetConsoleMode(found.output, found.outputMode);
    }
    if (found.inputIsConsole) {
      SetConsoleMode(found.input, found.inputMode);
    }
  }
  if (codePageChanged.exchange(false)) {
    SetConsoleOutputCP(found.outputCodePage);
  }
}

void restoreAtExit() {
  restoreConsole();
}

// Runs on a thread of its own when the player presses Ctrl-C or Ctrl-Break or
// closes the window. The console is put back and the lock kept, so the game
// writes nothing more; then Windows' own handler ends the game.
BOOL WINAPI onControlEvent(DWORD /*event*/) {
  outputLock.lock();
  restoreUnlocked();
  ending = true;
  return FALSE;
}

}  // namespace

WindowsClock::WindowsClock(Pacing pacing) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  ticksPerSecond_ = frequency.QuadPart;
  if (pacing == Pacing::REAL_TIME) {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, HIGH_RESOLUTION_TIMER, TIMER_ALL_ACCESS);
    if (timer_ == nullptr) {
      // The usual timer ticks every 15.6 ms: ask for 1 ms while the game runs.
      finePeriod_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
  }
}

WindowsClock::~WindowsClock() {
  if (timer_ != nullptr) {
    CloseHandle(timer_);
  }
  if (finePeriod_) {
    timeEndPeriod(1);
  }
}

std::int64_t WindowsClock::nowNs() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  // Whole seconds and the rest apart, so the product never overflows.
  const std::int64_t seconds = counter.QuadPart / ticksPerSecond_;
  const std::int64_t rest = counter.QuadPart % ticksPerSecond_;
  return seconds * NANOS_PER_SECOND + rest * NANOS_PER_SECOND / ticksPerSecond_;
}

void WindowsClock::sleepUntilNs(std::int64_t deadlineNs) {
  while (true) {
    const std::int64_t remainingNs = deadlineNs - nowNs();
    if (remainingNs <= 0) {
      return;
    }
    if (timer_ != nullptr) {
      LARGE_INTEGER due{};
      // Negative: relative to now. At least one unit, so the wait is real.
      due.QuadPart = -std::max<std::int64_t>(1, remainingNs / NANOS_PER_TIMER_UNIT);
      if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) != 0) {
        WaitForSingleObject(timer_, INFINITE);
        continue;
      }
    }
    Sleep(static_cast<DWORD>(std::max<std::int64_t>(1, remainingNs / NANOS_PER_MS)));
  }
}

void restoreConsole() {
  // The exit that follows a control event runs the exit functions on the
  // handler's thread, which holds the lock: the console is back already.
  if (ending) {
    return;
  }
  const std::lock_guard<std::mutex> lock(outputLock);
  restoreUnlocked();
}

WindowsConsole::WindowsConsole(Pacing pacing, ConsoleEscapes escapes, bool plain)
    : realClock_(pacing),
      clock_(pacing == Pacing::REAL_TIME ? static_cast<SteadyClock*>(&realClock_) : &instant_) {
  found.input = GetStdHandle(STD_INPUT_HANDLE);
  found.output = GetStdHandle(STD_OUTPUT_HANDLE);
  // A console answers GetConsoleMode; a pipe, a file and the null device do
  // not (the C library's _isatty says yes to the null device).
  found.inputIsConsole = GetConsoleMode(found.input, &found.inputMode) != 0;
  found.outputIsConsole = GetConsoleMode(found.output, &found.outputMode) != 0;
  screen_ = decideTerminalScreen(found.outputIsConsole ? OutputKind::SCREEN : OutputKind::STREAM,
                                 std::getenv("NO_COLOR"), plain);
  rows_ = TerminalRows(screen_.clears);

  static const bool registered = std::atexit(restoreAtExit) == 0;
  static_cast<void>(registered);
  SetConsoleCtrlHandler(onControlEvent, TRUE);

  if (found.outputIsConsole) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(found.output, &info) != 0) {
      found.attributes = info.wAttributes;
    }
    found.outputCodePage = GetConsoleOutputCP();
    codePageChanged = true;
    SetConsoleOutputCP(UTF8_CODE_PAGE);
    modesChanged = true;
    found.escapes = screen_.features.ownScreen && escapes == ConsoleEscapes::WHERE_UNDERSTOOD &&
                    SetConsoleMode(found.output, found.outputMode | ENABLE_PROCESSED_OUTPUT |
                                                     ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    // A console that takes no escapes has no screen of its own to play on:
    // what the game shows last stays in its window.
    screen_.features.ownScreen = found.escapes;
    if (found.escapes) {
      // The game's own screen, as on a terminal: the shell's window and its
      // scrollback come back as they were when the game ends.
      onGameScreen = true;
      writeAll(found.output, escapes::ENTER_GAME_SCREEN);
    }
  }
  if (found.inputIsConsole) {
    // The console's own line input: it echoes, edits, and hands over a line
    // on Enter; Ctrl-C reaches the control handler.
    modesChanged = true;
    SetConsoleMode(found.input, found.inputMode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                    ENABLE_PROCESSED_INPUT);
  }
}

WindowsConsole::~WindowsConsole() {
  restoreConsole();
  SetConsoleCtrlHandler(onControlEvent, FALSE);
}

ScreenFeatures WindowsConsole::features() {
  // A console clears and colours by the console API where it takes no
  // escape sequences: either way it can show both.
  return screen_.features;
}

void WindowsConsole::show(std::span<const Shown> shown) {
  const std::lock_guard<std::mutex> lock(outputLock);
  std::string bytes;
  for (const Shown& value : shown) {
    if (value.what == Show::NOTICE_ASIDE) {
      // The output takes the story alone; standard error is where the
      // player sees what went wrong.
      std::string line(value.text);
      line += '\n';
      writeAll(GetStdHandle(STD_ERROR_HANDLE), line);
      continue;
    }
    if (value.what == Show::GAME_COLOURS) {
      coloursChanged = true;
    }
    const std::string valueBytes = rows_.bytes(std::span<const Shown>(&value, 1));
    const bool byApi = !found.escapes && startsFreshScreen(value) &&
                       (value.what == Show::GAME_COLOURS || screen_.clears == Clears::SCREEN);
    if (!byApi) {
      bytes += valueBytes;
      continue;
    }
    // A console without escape sequences is given the same change through
    // its own API, after what came before it. The game's colours repaint
    // every cell, as the COLOR command does.
    writeAll(found.output, bytes);
    bytes.clear();
    if (value.what == Show::GAME_COLOURS) {
      paintByConsoleApi(GAME_ATTRIBUTES);
    } else {
      clearByConsoleApi();
    }
  }
  writeAll(found.output, bytes);
}

WrappedText WindowsConsole::layOut(const WrappedText& text, bool afterClear) {
  return rows_.layOut(text, columns(), afterClear);
}

int WindowsConsole::columns() {
  // Asked anew each time: the player may resize the window at any moment.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!found.outputIsConsole || GetConsoleScreenBufferInfo(found.output, &info) == 0) {
    return 0;
  }
  return info.srWindow.Right - info.srWindow.Left + 1;
}

bool WindowsConsole::echoesInput() const {
  // The console's line input is switched to echo while the game runs.
  return found.inputIsConsole;
}

namespace {

// A line as the console's line input hands it over, in UTF-16 whatever its
// code page, turned into the UTF-8 every other front end gives the game:
// the same keys give the game the same bytes everywhere. The console ends a
// line with "\r\n"; the game reads lines that end in "\n" alone, as on every
// other console. Empty when the input has ended.
std::string readConsoleLine() {
  constexpr DWORD WANTED = 4096;
  std::wstring line(WANTED, L'\0');
  while (true) {
    DWORD got = 0;
    if (ReadConsoleW(found.input, line.data(), WANTED, &got, nullptr) == 0) {
      // Ctrl-C aborts the read; the control handler is ending the game.
      if (GetLastError() == ERROR_OPERATION_ABORTED) {
        continue;
      }
      return {};
    }
    if (got == 0) {
      continue;  // also Ctrl-C, on some consoles
    }
    if (line[0] == static_cast<wchar_t>(END_OF_FILE_KEY)) {
      return {};
    }
    std::wstring_view typed(line.data(), got);
    std::wstring kept;
    for (const wchar_t c : typed) {
      if (c != L'\r') {
        kept += c;
      }
    }
    if (kept.empty()) {
      continue;
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, kept.data(), static_cast<int>(kept.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, kept.data(), static_cast<int>(kept.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
  }
}

}  // namespace

std::string WindowsConsole::readInput() {
  // The end-of-file key ends the input once; the next read would wait for
  // more.
  if (inputEnded_) {
    return {};
  }
  // The console's own line input follows a resized window by itself: the
  // game never hears of one.
  if (found.inputIsConsole) {
    std::string line = readConsoleLine();
    inputEnded_ = line.empty();
    // The console showed the line as the player typed it.
    if (echoesInput()) {
      rows_.echoed(line, columns());
    }
    return line;
  }
  std::array<char, 4096> buffer{};
  DWORD got = 0;
  // A read that fails (the other end of a pipe has closed) is the end of
  // input, and so is a read of nothing.
  if (ReadFile(found.input, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) == 0 ||
      got == 0) {
    inputEnded_ = true;
    return {};
  }
  return std::string(buffer.data(), got);
}

bool WindowsConsole::keyWaiting() {
  if (!found.inputIsConsole) {
    if (GetFileType(found.input) != FILE_TYPE_PIPE) {
      // A file or the null device: a byte or the end of input is always
      // waiting, and either counts as a key.
      return true;
    }
    DWORD waiting = 0;
    if (PeekNamedPipe(found.input, nullptr, 0, nullptr, &waiting, nullptr) == 0) {
      return true;  // the writer has gone: the end of input counts too
    }
    return waiting > 0;
  }
  // The console hands keys to the line input only on Enter, so look at its
  // waiting records instead, and leave them all for the next read. Waiting on
  // the handle first lets the console take in keys it has not queued yet.
  if (WaitForSingleObject(found.input, 0) != WAIT_OBJECT_0) {
    return false;
  }
  constexpr DWORD LOOKED_AT = 128;
  INPUT_RECORD records[LOOKED_AT];
  DWORD count = 0;
  if (PeekConsoleInputW(found.input, records, LOOKED_AT, &count) == 0) {
    return false;
  }
  return std::any_of(records, records + count, [](const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0 &&
           record.Event.KeyEvent.uChar.UnicodeChar != 0;
  });
}

}  // namespace tallowmere
