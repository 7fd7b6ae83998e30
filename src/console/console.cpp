// The shared input stream and the free functions the game calls.
#include "console/console.h"

#include <cstring>

namespace tallowmere {
namespace {

// Reads ask the console for this much at a time; a terminal in line mode
// hands over one line per read anyway.
constexpr std::size_t INPUT_CHUNK = 4096;

ConsoleBackend* currentConsole = nullptr;

ConsoleBackend& console() {
  return *currentConsole;
}

}  // namespace

bool ConsoleBackend::fillBuffer() {
  if (pendingStart_ < pending_.size()) {
    return true;
  }
  pending_.clear();
  pendingStart_ = 0;
  if (ended_) {
    onEndOfInput();
    return false;
  }
  char chunk[INPUT_CHUNK];
  const std::size_t got = readInput(chunk, sizeof chunk);
  if (got == 0) {
    ended_ = true;
    onEndOfInput();
    return false;
  }
  pending_.assign(chunk, got);
  // The console showed the line as the player typed it, and the Enter that
  // ended it took the cursor to the start of the next row.
  if (echoesInput()) {
    advanceRow(pending_, screenColumns(), &row_);
  }
  return true;
}

void ConsoleBackend::writePacedText(std::string_view text, int delayMs) {
  for (const char c : text) {
    writePaced(c, delayMs);
  }
}

std::string ConsoleBackend::layOut(std::string_view text) {
  return fitToWindow(text, screenColumns(), &row_);
}

std::string ConsoleBackend::layOut(const WrappedText& text) {
  return fitToWindow(text, screenColumns(), &row_);
}

void ConsoleBackend::typeAtSpeed(std::string_view laidOut, int delayMs) {
  if (speed_ != TextSpeed::INSTANT) {
    writePacedText(laidOut, typedDelayMs(speed_, delayMs));
  } else if (!laidOut.empty()) {
    // Whole, at once: a screen reader hears the passage in one piece.
    write(laidOut);
  }
}

int ConsoleBackend::readChar() {
  onRead();
  if (!fillBuffer()) {
    return END_OF_INPUT;
  }
  const char c = pending_[pendingStart_++];
  onConsumed(std::string_view(&c, 1));
  return static_cast<unsigned char>(c);
}

std::size_t ConsoleBackend::readLine(char* buffer, std::size_t size) {
  onRead();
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

bool ConsoleBackend::keyPressed() {
  const bool pressed = pendingStart_ < pending_.size() || ended_ || pollKey();
  onKeyTest(pressed);
  return pressed;
}

ConsoleScope::ConsoleScope(ConsoleBackend& backend) : previous_(currentConsole) {
  currentConsole = &backend;
}

ConsoleScope::~ConsoleScope() {
  currentConsole = previous_;
}

void writeText(std::string_view text) {
  ConsoleBackend& screen = console();
  screen.write(screen.layOut(text));
}
void writeText(const WrappedText& text) {
  ConsoleBackend& screen = console();
  screen.write(screen.layOut(text));
}
void typeText(std::string_view text, int delayMs) {
  ConsoleBackend& screen = console();
  screen.typeAtSpeed(screen.layOut(text), delayMs);
}
void typeText(const WrappedText& text, int delayMs) {
  ConsoleBackend& screen = console();
  screen.typeAtSpeed(screen.layOut(text), delayMs);
}
void clearScreen() {
  ConsoleBackend& screen = console();
  screen.clear();
  screen.homeCursor();
}
void setConsoleColours() {
  console().setColours();
}
int keyPressed() {
  return console().keyPressed() ? 1 : 0;
}
void sleepMs(int ms) {
  console().sleep(ms);
}
int readChar() {
  return console().readChar();
}
std::size_t readLine(char* buffer, std::size_t size) {
  return console().readLine(buffer, size);
}
void quitGame() {
  console().quit();
}
bool quittingGame() {
  return console().quitting();
}

}  // namespace tallowmere
