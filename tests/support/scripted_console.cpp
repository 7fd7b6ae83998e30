// The scripted console that the tests play the game on.
#include "support/scripted_console.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <utility>

#include "terminal/terminal_screen.h"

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
  notePauses();
  if (shown.empty()) {
    return;
  }
  // Where the values leave the cursor, for the line editor.
  rows_.bytes(shown);
  std::vector<KeptShown>& kept = shown_.emplace_back().values;
  kept.reserve(shown.size());
  bool text = false;
  for (const Shown& value : shown) {
    kept.push_back({value.what, std::string(value.text)});
    text = text || value.what == Show::TEXT || value.what == Show::TITLE_FRAME ||
           value.what == Show::LINE_END || value.what == Show::SOFT_LINE_END ||
           (value.what == Show::LINE_WANTED && !value.text.empty());
  }
  // A typed character is shown alone, and its pause comes next: a group
  // that ends in one that could be typed waits for the clock to tell.
  const Show last = shown.back().what;
  const bool mayBeTyped =
      last == Show::TYPED || last == Show::LINE_END || last == Show::SOFT_LINE_END;
  for (std::size_t i = 0; i + (mayBeTyped ? 1 : 0) < shown.size(); ++i) {
    note(shown[i]);
  }
  if (mayBeTyped) {
    typed_ = last == Show::TYPED ? std::string(shown.back().text) : "\n";
  } else if (text) {
    ++textWrites_;
  }
}

void ScriptedScreen::note(const Shown& value) {
  switch (value.what) {
    case Show::TEXT:
    case Show::TITLE_FRAME:
    case Show::LINE_WANTED:
    case Show::TYPED:
      if (!value.text.empty()) {
        close();
        transcript_ += value.text;
      }
      break;
    case Show::LINE_END:
    case Show::SOFT_LINE_END:
      close();
      transcript_ += '\n';
      break;
    case Show::CLEAR:
      mark("{clear}");
      break;
    case Show::GAME_COLOURS:
      mark("{colours}");
      break;
    case Show::NOTICE_ASIDE:
      mark("{aside:" + std::string(value.text) + "}");
      break;
    case Show::ENTERED:
      taken_ += value.text.size();
      for (const char c : value.text) {
        if (open_ != Open::INPUT_ECHO) {
          close();
          transcript_ += "{in:";
          open_ = Open::INPUT_ECHO;
        }
        if (c == '\n') {
          transcript_ += "\u21b5}\n";
          open_ = Open::NOTHING;
        } else {
          transcript_ += c;
        }
      }
      break;
    case Show::PASSAGE_END:
    case Show::KEY_WANTED:
    case Show::ENTER_WANTED:
    case Show::GAME_OVER:
      break;
  }
}

void ScriptedScreen::notePauses() {
  const std::vector<double>& pauses = clock_.pausesMs();
  for (; pausesNoted_ < pauses.size(); ++pausesNoted_) {
    const long ms = std::lround(pauses[pausesNoted_]);
    if (typed_) {
      if (open_ != Open::PACED || openDelayMs_ != ms) {
        close();
        transcript_ += '{' + std::to_string(ms) + '|';
        open_ = Open::PACED;
        openDelayMs_ = ms;
      }
      transcript_ += *typed_;
      typed_.reset();
      ++textWrites_;
    } else {
      mark("{sleep " + std::to_string(ms) + "}");
    }
  }
  // Shown and never paused after: it was written whole.
  if (typed_) {
    note({Show::TEXT, *typed_});
    typed_.reset();
    ++textWrites_;
  }
}

const std::string& ScriptedScreen::transcript() {
  notePauses();
  close();
  return transcript_;
}

void ScriptedScreen::close() {
  if (open_ != Open::NOTHING) {
    transcript_ += '}';
    open_ = Open::NOTHING;
  }
}

void ScriptedScreen::mark(std::string_view marker) {
  close();
  transcript_ += marker;
}

WrappedText ScriptedScreen::layOut(const WrappedText& text, bool afterClear) {
  return rows_.layOut(text, columns_, afterClear);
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
  // A terminal that shows clears as this screen does.
  TerminalRows rows(clears_);
  std::vector<ScreenWrite> writes;
  for (const Group& group : shown_) {
    if (!group.echo.empty()) {
      writes.push_back({group.echo, 0});
      continue;
    }
    const std::vector<Shown> shown = viewOf(group.values);
    std::size_t freshScreenBytes = 0;
    std::string bytes;
    for (const Shown& value : shown) {
      bytes += rows.bytes(std::span<const Shown>(&value, 1));
      if (startsFreshScreen(value)) {
        freshScreenBytes = bytes.size();
      }
    }
    if (!bytes.empty()) {
      writes.push_back({std::move(bytes), freshScreenBytes});
    }
  }
  return writes;
}

std::string ScriptedScreen::shown() const {
  std::string text;
  for (const Group& group : shown_) {
    if (!group.echo.empty()) {
      continue;
    }
    text += shownText(viewOf(group.values));
    text += '\n';
  }
  return text;
}

namespace {

// Each kind by its name in the game, never by its number, so that a change
// of the game's numbering changes nothing here.
constexpr std::array<std::pair<Show, std::string_view>, 14> NAMES = {{
    {Show::TEXT, "text"},
    {Show::TYPED, "typed"},
    {Show::LINE_END, "line end"},
    {Show::SOFT_LINE_END, "soft line end"},
    {Show::CLEAR, "clear"},
    {Show::GAME_COLOURS, "game colours"},
    {Show::TITLE_FRAME, "title frame"},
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

std::string ScriptedScreen::readInput() {
  notePauses();
  if (edited_) {
    std::string line = lines_.readLine(*this, rows_.row());
    if (line.empty()) {
      mark("{eof}");
    }
    return line;
  }
  return waitForKeys().keys;
}

void ScriptedScreen::draw(std::string_view echo) {
  shown_.push_back({{}, std::string(echo)});
}

KeyTerminal::Keys ScriptedScreen::waitForKeys() {
  ++reads_;
  if (resized_ < resizes_.size() && resizes_[resized_].read <= inputPosition_) {
    columns_ = resizes_[resized_++].columns;
    return {Arrival::WINDOW_CHANGED, {}};
  }
  if (inputPosition_ >= input_.size()) {
    if (!edited_) {
      mark("{eof}");
    }
    return {};
    mark("{eof}");
    return {};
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
  std::string got = input_.substr(inputPosition_, end - inputPosition_);
  inputPosition_ = end;
  if (echoes_) {
    rows_.echoed(got, columns_);
  }
  return {Arrival::KEYS, std::move(got)};
}

bool ScriptedScreen::keyWaiting() {
  notePauses();
  const bool waiting = inputPosition_ >= input_.size() || clock_.elapsedMs() >= keyArrivesAfterMs_;
  mark(waiting ? "{key? yes}" : "{key? no}");
  return waiting;
}

}  // namespace tallowmere::testing
