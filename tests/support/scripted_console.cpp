// The scripted console that the tests play the game on.
#include "support/scripted_console.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <utility>

#include "console/terminal_screen.h"

namespace tallowmere::testing {
namespace {

constexpr std::int64_t NANOS_PER_MS = 1'000'000;

}  // namespace

void PrintTo(const ScreenWrite& write, std::ostream* out) {
  *out << '"';
  for (const char c : write.bytes) {
    if (c == '\x1b') {
      *out << "\\x1b";
    } else if (c == '\n') {
      *out << "\\n";
    } else {
      *out << c;
    }
  }
  *out << "\" (" << write.freshScreenBytes << " fresh)";
}

void VirtualClock::sleepUntilNs(std::int64_t deadlineNs) {
  pausesMs_.push_back(static_cast<double>(deadlineNs - nowNs_) / NANOS_PER_MS);
  nowNs_ = std::max(nowNs_, deadlineNs);
}

void VirtualClock::passMs(long ms) {
  nowNs_ += ms * NANOS_PER_MS;
}

void VirtualClock::reachMs(long ms) {
  nowNs_ = std::max(nowNs_, ms * NANOS_PER_MS);
}

long VirtualClock::elapsedMs() const {
  return static_cast<long>(nowNs_ / NANOS_PER_MS);
}

ScriptedScreen::ScriptedScreen(std::string input, long keyArrivesAfterMs)
    : input_(std::move(input)), keyArrivesAfterMs_(keyArrivesAfterMs) {}

void ScriptedScreen::show(std::span<const Shown> shown) {
  std::vector<KeptShown>& kept = shown_.emplace_back();
  kept.reserve(shown.size());
  for (const Shown& value : shown) {
    kept.push_back({value.what, std::string(value.text)});
  }
}

namespace {

std::vector<Shown> viewOf(const std::vector<KeptShown>& kept) {
  std::vector<Shown> shown;
  shown.reserve(kept.size());
  for (const KeptShown& value : kept) {
    shown.push_back({value.what, value.text});
  }
  return shown;
}

}  // namespace

std::vector<ScreenWrite> ScriptedScreen::writes() const {
  std::vector<ScreenWrite> writes;
  for (const std::vector<KeptShown>& kept : shown_) {
    const std::vector<Shown> shown = viewOf(kept);
    std::size_t freshScreenBytes = 0;
    for (const Shown& value : shown) {
      if (startsFreshScreen(value)) {
        freshScreenBytes += terminalBytes(value).size();
      }
    }
    std::string bytes = terminalBytes(shown);
    if (!bytes.empty()) {
      writes.push_back({std::move(bytes), freshScreenBytes});
    }
  }
  return writes;
}

std::string ScriptedScreen::shown() const {
  std::string text;
  for (const std::vector<KeptShown>& kept : shown_) {
    text += shownText(viewOf(kept));
    text += '\n';
  }
  return text;
}

namespace {

// Each kind by its name in the game, never by its number, so that a change
// of the game's numbering changes nothing here.
constexpr std::array<std::pair<Show, std::string_view>, 15> NAMES = {{
    {Show::TEXT, "text"},
    {Show::TYPED, "typed"},
    {Show::LINE_END, "line end"},
    {Show::SOFT_LINE_END, "soft line end"},
    {Show::CLEAR, "clear"},
    {Show::GAME_COLOURS, "game colours"},
    {Show::TITLE_FRAME, "title frame"},
    {Show::LINE_ECHO, "line echo"},
    {Show::PASSAGE_END, "passage end"},
    {Show::KEY_WANTED, "key wanted"},
    {Show::ENTER_WANTED, "enter wanted"},
    {Show::LINE_WANTED, "line wanted"},
    {Show::ENTERED, "entered"},
    {Show::GAME_OVER, "game over"},
    {Show::NOTICE_ASIDE, "notice aside"},
}};

std::string_view nameOf(Show what) {
  const auto* named = std::find_if(NAMES.begin(), NAMES.end(),
                                   [what](const auto& kind) { return kind.first == what; });
  return named != NAMES.end() ? named->second : "unnamed";
}

}  // namespace

std::string shownText(std::span<const Shown> shown) {
  std::string text;
  for (const Shown& value : shown) {
    if (!text.empty()) {
      text += " + ";
    }
    text += nameOf(value.what);
    if (!value.text.empty()) {
      text += ':';
      for (const char c : value.text) {
        if (c == '\n') {
          text += "\\n";
        } else {
          text += c;
        }
      }
    }
  }
  return text;
}

Input ScriptedScreen::readInput(char* buffer, std::size_t size) {
  ++reads_;
  if (resized_ < resizes_.size() && resizes_[resized_].read <= inputPosition_) {
    columns_ = resizes_[resized_++].columns;
    return {Arrival::WINDOW_CHANGED};
  }
  if (inputPosition_ >= input_.size()) {
    return {Arrival::ENDED};
  }
  // The player types their input only when the script says; waiting for it
  // costs virtual time, never real time.
  clock_.reachMs(keyArrivesAfterMs_);
  // Like a terminal in line mode: one line per read; and never past a resize
  // still to come.
  std::size_t end = wholeInputPerRead_ ? std::string::npos : input_.find('\n', inputPosition_);
  end = end == std::string::npos ? input_.size() : end + 1;
  if (resized_ < resizes_.size()) {
    end = std::min(end, resizes_[resized_].read);
  }
  const std::size_t count = std::min(end - inputPosition_, size);
  std::memcpy(buffer, input_.data() + inputPosition_, count);
  inputPosition_ += count;
  return {Arrival::KEYS, count};
}

bool ScriptedScreen::keyWaiting() {
  return inputPosition_ >= input_.size() || clock_.elapsedMs() >= keyArrivesAfterMs_;
}

ScriptedConsole::ScriptedConsole(std::string input, long keyArrivesAfterMs)
    : ScriptedScreenHolder(std::move(input), keyArrivesAfterMs), Console(screen_) {}

const std::string& ScriptedConsole::transcript() {
  close();
  return transcript_;
}

std::string_view ScriptedConsole::unread() const {
  return screen_.script().substr(consumed_);
}

void ScriptedConsole::close() {
  if (open_ != Open::NOTHING) {
    transcript_ += '}';
    open_ = Open::NOTHING;
  }
}

void ScriptedConsole::mark(std::string_view marker) {
  close();
  transcript_ += marker;
}

void ScriptedConsole::onWrite(std::string_view laidOut) {
  close();
  transcript_ += laidOut;
  ++writes_;
}

void ScriptedConsole::onTyped(char c, int delayMs) {
  if (open_ != Open::PACED || openDelayMs_ != delayMs) {
    close();
    transcript_ += '{' + std::to_string(delayMs) + '|';
    open_ = Open::PACED;
    openDelayMs_ = delayMs;
  }
  transcript_ += c;
  ++writes_;
}

void ScriptedConsole::onClear() {
  mark("{clear}");
}

void ScriptedConsole::onColours() {
  mark("{colours}");
}

void ScriptedConsole::onSleep(int ms) {
  mark("{sleep " + std::to_string(ms) + "}");
}

void ScriptedConsole::onConsumed(std::string_view text) {
  consumed_ += text.size();
  if (open_ != Open::INPUT_ECHO) {
    close();
    transcript_ += "{in:";
    open_ = Open::INPUT_ECHO;
  }
  for (const char c : text) {
    if (c == '\n') {
      transcript_ += "\u21b5}\n";
      open_ = Open::NOTHING;
    } else {
      if (open_ != Open::INPUT_ECHO) {
        transcript_ += "{in:";
        open_ = Open::INPUT_ECHO;
      }
      transcript_ += c;
    }
  }
}

void ScriptedConsole::onEndOfInput() {
  mark("{eof}");
}

void ScriptedConsole::onKeyTest(bool pressed) {
  mark(pressed ? "{key? yes}" : "{key? no}");
}

void ScriptedConsole::onNoticeAside(std::string_view text) {
  mark("{aside:" + std::string(text) + "}");
}

}  // namespace tallowmere::testing
