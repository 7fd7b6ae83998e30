// The console's rules, once for every back end, and the free functions the
// game calls.
#include "console/console.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "console/transcript.h"

namespace tallowmere {
namespace {

// Appends `laidOut` as values: its runs of text (or, `typed`, each of its
// characters), and each newline as the story's own line end or a soft one.
// The values point into `laidOut`.
void appendText(const WrappedText& laidOut, std::vector<Shown>& shown, bool typed = false) {
  const std::string_view text = laidOut.text;
  auto soft = laidOut.wrapPoints.begin();
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t newline = text.find('\n', from);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    for (std::size_t at = from; typed && at < end; ++at) {
      shown.push_back({Show::TYPED, text.substr(at, 1)});
    }
    if (!typed && end > from) {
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
    // The clear and what follows it go out together, so a title frame
    // replaces the one before all at once.
    clearPending_ = false;
    cleared.assign(1, Shown{Show::CLEAR});
    cleared.insert(cleared.end(), shown.begin(), shown.end());
    shown = cleared;
  }
  if (!shown.empty()) {
    backend_.show(shown);
  }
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

WrappedText Console::layOut(const WrappedText& text) {
  const bool afterClear = std::exchange(freshScreen_, false);
  return backend_.layOut(text, afterClear);
}

void Console::write(std::string_view text) {
  write(WrappedText{std::string(text), {}});
}

void Console::write(const WrappedText& text) {
  record(text);
  writeLaidOut(layOut(text));
}

void Console::writeLaidOut(const WrappedText& laidOut) {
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
  type(WrappedText{std::string(text), {}}, delayMs);
}

void Console::type(const WrappedText& text, int delayMs) {
  record(text);
  typeLaidOut(layOut(text), delayMs);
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
  std::vector<Shown> characters;
  appendText(laidOut, characters, true);
  for (const Shown& character : characters) {
    passageOpen_ = true;
    show(character);
    pause(pauseMs);
  }
}

void Console::showTitleFrame(std::string_view frame) {
  const WrappedText laidOut = layOut(WrappedText{std::string(frame), {}});
  deadlines_.restart();
  record({Show::TITLE_FRAME, frame});
  show({Show::TITLE_FRAME, laidOut.text});
}

void Console::clear() {
  endPassage();
  record({Show::CLEAR});
  deadlines_.restart();
  // Held back until the next write, pause or read, whichever comes first:
  // the player sees the same screen at every moment the game waits. How a
  // screen shows it (or that it shows none) is its back end's.
  clearPending_ = true;
  freshScreen_ = true;
}

void Console::setColours() {
  deadlines_.restart();
  if (!backend_.features().colours) {
    return;
  }
  // The game's colours clear the window too, so that every cell takes them:
  // a clear held back until now is part of them.
  clearPending_ = false;
  freshScreen_ = false;
  show({Show::GAME_COLOURS});
}

void Console::sleep(int ms) {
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
  const WrappedText laidOut = layOut(WrappedText{std::string(prompt), {}});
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

bool Console::fillBuffer() {
  if (pendingStart_ < pending_.size()) {
    return true;
  }
  pending_.clear();
  pendingStart_ = 0;
  // The player answers the screen as it stands once the game waits. Every
  // read asks the back end, which stays at the end of its input once there.
  tellEntered();
  flushClear();
  pending_ = backend_.readInput();
  ended_ = pending_.empty();
  return !ended_;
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
  tellEntered();
  // The back end is asked first, every time: a key test is something the
  // player's screen may note (a recording does), whatever the console holds.
  const bool waiting = backend_.keyWaiting();
  return waiting || pendingStart_ < pending_.size() || ended_;
}

void Console::consumed(std::string_view text) {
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
