// The console's rules, once for every back end, and the free functions the
// game calls.
#include "console/console.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "console/transcript.h"

namespace tallowmere {
namespace {

// Reads ask the console for this much at a time; a terminal in line mode
// hands over one line per read anyway.
constexpr std::size_t INPUT_CHUNK = 4096;

// Appends `laidOut` as values: its runs of text, and each newline as the
// story's own line end or a soft one. The values point into `laidOut`.
void appendText(const WrappedText& laidOut, std::vector<Shown>& shown) {
  const std::string_view text = laidOut.text;
  auto soft = laidOut.wrapPoints.begin();
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t newline = text.find('\n', from);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    if (end > from) {
      shown.push_back({Show::TEXT, text.substr(from, end - from)});
    }
    if (newline == std::string_view::npos) {
      break;
    }
    while (soft != laidOut.wrapPoints.end() && *soft < newline) {
      ++soft;
    }
    const bool isSoft = soft != laidOut.wrapPoints.end() && *soft == newline;
    shown.push_back({isSoft ? Show::SOFT_LINE_END : Show::LINE_END});
    from = newline + 1;
  }
}

}  // namespace

Console::Console(ConsoleBackend& backend) : backend_(backend), deadlines_(backend.clock()) {}

Console::~Console() {
  tellEntered();
  flushClear();
}

void Console::show(std::span<const Shown> shown) {
  tellEntered();
  // Only a clear held back needs a group of its own.
  std::vector<Shown> cleared;
  if (clearPending_) {
    clearPending_ = false;
    // The clear and what follows it go out together, so a title frame
    // replaces the one before all at once. For a player who reads plain
    // lines, the clear is one empty line.
    // Clears with nothing shown between them make one empty line too.
    if (backend_.features().clears != Clears::EMPTY_LINE) {
      cleared.assign(1, Shown{Show::CLEAR});
    } else if (!emptyLineLast_) {
      cleared.assign(clearEndsRow_ ? 2 : 1, Shown{Show::LINE_END});
      emptyLineLast_ = true;
    }
    cleared.insert(cleared.end(), shown.begin(), shown.end());
    shown = cleared;
  }
  if (shown.empty()) {
    return;
  }
  for (const Shown& value : shown) {
    if (value.what == Show::TEXT || value.what == Show::TYPED || value.what == Show::TITLE_FRAME ||
        (value.what == Show::LINE_WANTED && !value.text.empty())) {
      emptyLineLast_ = false;
    }
  }
  backend_.show(shown);
}

void Console::tell(Shown shown) {
  tellEntered();
  backend_.show(std::span<const Shown>(&shown, 1));
}

void Console::record(const Shown& shown) {
  if (shown.what != Show::ENTERED) {
    tellEntered();
  }
  if (transcript_ != nullptr) {
    transcript_->take(shown);
  }
}

void Console::record(const WrappedText& text) {
  if (transcript_ == nullptr) {
    return;
  }
  std::vector<Shown> shown;
  appendText(text, shown);
  for (const Shown& value : shown) {
    transcript_->take(value);
  }
}

void Console::endPassage() {
  if (passageOpen_) {
    passageOpen_ = false;
    tell({Show::PASSAGE_END});
  }
}

void Console::flushClear() {
  if (clearPending_) {
    show(std::span<const Shown>());
  }
}

void Console::pause(int ms) {
  if (ms > 0) {
    deadlines_.pause(ms);
  }
}

void Console::write(std::string_view text) {
  if (transcript_ != nullptr) {
    record(WrappedText{std::string(text), {}});
  }
  writeLaidOut(fitToWindow(text, backend_.screenColumns(), &row_));
}

void Console::write(const WrappedText& text) {
  record(text);
  writeLaidOut(fitToWindow(text, backend_.screenColumns(), &row_));
}

void Console::writeLaidOut(const WrappedText& laidOut) {
  onWrite(laidOut.text);
  // Any output other than a typed character ends a passage: the next pause
  // counts in full.
  deadlines_.restart();
  std::vector<Shown> shown;
  appendText(laidOut, shown);
  if (!shown.empty()) {
    passageOpen_ = true;
  }
  show(std::span<const Shown>(shown));
}

void Console::type(std::string_view text, int delayMs) {
  if (transcript_ != nullptr) {
    record(WrappedText{std::string(text), {}});
  }
  typeLaidOut(fitToWindow(text, backend_.screenColumns(), &row_), delayMs);
}

void Console::type(const WrappedText& text, int delayMs) {
  record(text);
  typeLaidOut(fitToWindow(text, backend_.screenColumns(), &row_), delayMs);
}

void Console::typeLaidOut(const WrappedText& laidOut, int delayMs) {
  // A page's player may change the speed between two passages.
  const TextSpeed speed = backend_.chosenSpeed().value_or(speed_);
  if (speed == TextSpeed::INSTANT) {
    // Whole, at once: a screen reader hears the passage in one piece.
    if (!laidOut.text.empty()) {
      writeLaidOut(laidOut);
    }
    return;
  }
  const int pauseMs = typedDelayMs(speed, delayMs);
  const std::string_view text = laidOut.text;
  auto soft = laidOut.wrapPoints.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    onTyped(text[i], pauseMs);
    passageOpen_ = true;
    if (text[i] == '\n') {
      while (soft != laidOut.wrapPoints.end() && *soft < i) {
        ++soft;
      }
      const bool isSoft = soft != laidOut.wrapPoints.end() && *soft == i;
      show({isSoft ? Show::SOFT_LINE_END : Show::LINE_END});
    } else {
      show({Show::TYPED, text.substr(i, 1)});
    }
    pause(pauseMs);
  }
}

void Console::showTitleFrame(std::string_view frame) {
  const WrappedText laidOut = fitToWindow(frame, backend_.screenColumns(), &row_);
  onWrite(laidOut.text);
  deadlines_.restart();
  record({Show::TITLE_FRAME, frame});
  show({Show::TITLE_FRAME, laidOut.text});
}

void Console::clear() {
  onClear();
  endPassage();
  record({Show::CLEAR});
  deadlines_.restart();
  // Held back until the next write, pause or read, whichever comes first:
  // the player sees the same screen at every moment the game waits.
  if (backend_.features().clears != Clears::NOT_SHOWN) {
    if (!clearPending_) {
      clearEndsRow_ = row_.column > 0;
    }
    clearPending_ = true;
  }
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
  show({Show::GAME_COLOURS});
  row_ = {};
}

void Console::sleep(int ms) {
  onSleep(ms);
  endPassage();
  flushClear();
  pause(ms);
}

void Console::waitFor(Show wait, std::string_view prompt) {
  endPassage();
  record({wait, prompt});
  if (prompt.empty()) {
    show({wait});
    return;
  }
  const WrappedText laidOut = fitToWindow(prompt, backend_.screenColumns(), &row_);
  onWrite(laidOut.text);
  deadlines_.restart();
  show({wait, laidOut.text});
}

void Console::notice(std::string_view text) {
  std::string line(text);
  line += "\n\n";
  if (!backend_.features().storyOnly) {
    write(line);
    return;
  }
  onNoticeAside(text);
  record(WrappedText{line, {}});
  tell({Show::NOTICE_ASIDE, text});
}

void Console::endGame() {
  endPassage();
  record({Show::GAME_OVER});
  show({Show::GAME_OVER});
}

void Console::beginRead() {
  // The player takes their own time: whatever is typed next is a new passage.
  endPassage();
  deadlines_.restart();
}

std::optional<std::string> Console::readKeys(bool editing) {
  char chunk[INPUT_CHUNK];
  while (true) {
    const Input got = backend_.readInput(chunk, sizeof chunk);
    switch (got.what) {
      case Arrival::KEYS:
        if (got.size > 0) {
          return std::string(chunk, got.size);
        }
        [[fallthrough]];
      case Arrival::ENDED:
        ended_ = true;
        onEndOfInput();
        return std::nullopt;
      case Arrival::WINDOW_CHANGED:
        // Only the line being edited follows the window: what the game wrote
        // before it keeps the rows it was laid out in.
        if (editing) {
          const std::string echo = editor_->fitWindow(backend_.screenColumns());
          if (!echo.empty()) {
            show({Show::LINE_ECHO, echo});
          }
        }
        break;
    }
  }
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
  std::optional<std::string> keys = readKeys(false);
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
      std::optional<std::string> keys = readKeys(true);
      if (!keys) {
        return false;
      }
      typedAhead_ = std::move(*keys);
    }
    // Keys up to the end of one line only: what follows is the next line's,
    // shown when the game reads again.
    TypedKeys typed = editor_->type(typedAhead_);
    typedAhead_.erase(0, typed.used);
    if (!typed.echo.empty()) {
      show({Show::LINE_ECHO, typed.echo});
    }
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
  consumed(std::string_view(&c, 1));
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
    consumed(taken);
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

void Console::consumed(std::string_view text) {
  onConsumed(text);
  // A line taken a character at a time is told as one, once its Enter is
  // taken or anything else happens.
  entered_ += text;
  if (text.ends_with('\n')) {
    tellEntered();
  }
}

void Console::tellEntered() {
  if (entered_.empty()) {
    return;
  }
  const std::string entered = std::move(entered_);
  entered_.clear();
  record({Show::ENTERED, entered});
  backend_.show(std::span<const Shown>(std::array<Shown, 1>{Shown{Show::ENTERED, entered}}));
}

}  // namespace tallowmere
