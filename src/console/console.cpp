// The console's rules, once for every back end, and the free functions the
// game calls.
#include "console/console.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "console/escapes.h"

namespace tallowmere {
namespace {

// Reads ask the console for this much at a time; a terminal in line mode
// hands over one line per read anyway.
constexpr std::size_t INPUT_CHUNK = 4096;

}  // namespace

Console::Console(ConsoleBackend& backend) : backend_(backend), deadlines_(backend.clock()) {}

Console::~Console() {
  flushClear();
}

void Console::show(std::string_view text) {
  if (!clearPending_) {
    if (!text.empty()) {
      backend_.write(text, 0);
    }
    return;
  }
  clearPending_ = false;
  // The clear and what follows it go out together, so a title frame
  // replaces the one before in a single write.
  std::string withClear(escapes::CLEAR_SCREEN);
  withClear += text;
  backend_.write(withClear, escapes::CLEAR_SCREEN.size());
}

void Console::flushClear() {
  if (clearPending_) {
    show({});
  }
}

void Console::pause(int ms) {
  if (ms > 0) {
    deadlines_.pause(ms);
  }
}

void Console::write(std::string_view text) {
  writeLaidOut(fitToWindow(text, backend_.screenColumns(), &row_));
}

void Console::write(const WrappedText& text) {
  writeLaidOut(fitToWindow(text, backend_.screenColumns(), &row_));
}

void Console::writeLaidOut(const std::string& laidOut) {
  onWrite(laidOut);
  // Any output other than a typed character ends a passage: the next pause
  // counts in full.
  deadlines_.restart();
  show(laidOut);
}

void Console::type(std::string_view text, int delayMs) {
  typeLaidOut(fitToWindow(text, backend_.screenColumns(), &row_), delayMs);
}

void Console::type(const WrappedText& text, int delayMs) {
  typeLaidOut(fitToWindow(text, backend_.screenColumns(), &row_), delayMs);
}

void Console::typeLaidOut(const std::string& laidOut, int delayMs) {
  if (speed_ == TextSpeed::INSTANT) {
    // Whole, at once: a screen reader hears the passage in one piece.
    if (!laidOut.empty()) {
      writeLaidOut(laidOut);
    }
    return;
  }
  const int pauseMs = typedDelayMs(speed_, delayMs);
  for (const char c : laidOut) {
    onTyped(c, pauseMs);
    show(std::string_view(&c, 1));
    pause(pauseMs);
  }
}

void Console::clear() {
  onClear();
  deadlines_.restart();
  // Held back until the next write, pause or read, whichever comes first:
  // the player sees the same screen at every moment the game waits.
  clearPending_ = backend_.features().clears;
  row_ = {};
}

void Console::setColours() {
  onColours();
  deadlines_.restart();
  if (!backend_.features().colours) {
    return;
  }
  // The game's colours clear the window too, so that every cell takes them:
  // a clear held back until now is part of them.
  clearPending_ = false;
  backend_.write(escapes::GAME_COLOURS, escapes::GAME_COLOURS.size());
  row_ = {};
}

void Console::sleep(int ms) {
  onSleep(ms);
  flushClear();
  pause(ms);
}

void Console::beginRead() {
  // The player takes their own time: whatever is typed next is a new passage.
  deadlines_.restart();
}

std::optional<std::string> Console::readKeys() {
  char chunk[INPUT_CHUNK];
  const std::size_t got = backend_.readInput(chunk, sizeof chunk);
  if (got == 0) {
    ended_ = true;
    onEndOfInput();
    return std::nullopt;
  }
  return std::string(chunk, got);
}

bool Console::fillBuffer() {
  if (pendingStart_ < pending_.size()) {
    return true;
  }
  pending_.clear();
  pendingStart_ = 0;
  if (ended_) {
    onEndOfInput();
    return false;
  }
  // The player answers the screen as it stands once the game waits.
  flushClear();
  if (backend_.lineInput() != LineInput::CONSOLE) {
    return editLine();
  }
  std::optional<std::string> keys = readKeys();
  if (!keys) {
    return false;
  }
  pending_ = std::move(*keys);
  // The console showed the line as the player typed it, and the Enter that
  // ended it took the cursor to the start of the next row.
  if (backend_.echoesInput()) {
    advanceRow(pending_, backend_.screenColumns(), &row_);
  }
  return true;
}

bool Console::editLine() {
  if (!editor_) {
    editor_.emplace(backend_.lineInput() == LineInput::EDITED);
  }
  editor_->startLine(row_, backend_.screenColumns());
  while (true) {
    if (typedAhead_.empty()) {
      std::optional<std::string> keys = readKeys();
      if (!keys) {
        return false;
      }
      typedAhead_ = std::move(*keys);
    }
    // Keys up to the end of one line only: what follows is the next line's,
    // shown when the game reads again.
    TypedKeys typed = editor_->type(typedAhead_);
    typedAhead_.erase(0, typed.used);
    show(typed.echo);
    switch (typed.end) {
      case LineEnd::NONE:
        break;
      case LineEnd::END_OF_INPUT:
        ended_ = true;
        onEndOfInput();
        return false;
      case LineEnd::ENTER:
      case LineEnd::PART:
        row_ = typed.row;
        pending_ = std::move(typed.delivered);
        return true;
    }
  }
}

int Console::readChar() {
  beginRead();
  if (!fillBuffer()) {
    return END_OF_INPUT;
  }
  const char c = pending_[pendingStart_++];
  onConsumed(std::string_view(&c, 1));
  return static_cast<unsigned char>(c);
}

std::size_t Console::readLine(char* buffer, std::size_t size) {
  beginRead();
  if (size == 0) {
    return 0;
  }
  std::size_t count = 0;
  while (count + 1 < size && fillBuffer()) {
    const std::string_view available =
        std::string_view(pending_).substr(pendingStart_, size - 1 - count);
    const std::size_t newline = available.find('\n');
    const std::string_view taken =
        newline == std::string_view::npos ? available : available.substr(0, newline + 1);
    std::memcpy(buffer + count, taken.data(), taken.size());
    count += taken.size();
    pendingStart_ += taken.size();
    onConsumed(taken);
    if (newline != std::string_view::npos) {
      break;
    }
  }
  if (count > 0) {
    buffer[count] = '\0';
  }
  return count;
}

bool Console::keyPressed() {
  const bool pressed =
      pendingStart_ < pending_.size() || ended_ || !typedAhead_.empty() || backend_.keyWaiting();
  onKeyTest(pressed);
  return pressed;
}

void writeText(Console& console, std::string_view text) {
  console.write(text);
}
void writeText(Console& console, const WrappedText& text) {
  console.write(text);
}
void typeText(Console& console, std::string_view text, int delayMs) {
  console.type(text, delayMs);
}
void typeText(Console& console, const WrappedText& text, int delayMs) {
  console.type(text, delayMs);
}
void clearScreen(Console& console) {
  console.clear();
}
void setConsoleColours(Console& console) {
  console.setColours();
}
bool keyPressed(Console& console) {
  return console.keyPressed();
}
void sleepMs(Console& console, int ms) {
  console.sleep(ms);
}
int readChar(Console& console) {
  return console.readChar();
}
std::size_t readLine(Console& console, char* buffer, std::size_t size) {
  return console.readLine(buffer, size);
}
void quitGame(Console& console) {
  console.quit();
}
bool quittingGame(Console& console) {
  return console.quitting();
}

}  // namespace tallowmere
