// The scripted console that the tests play the game on.
#include "support/scripted_console.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <utility>

namespace tallowmere::testing {
namespace {

// Each kind by its name in the game, never by its number, so that a change
// of the game's numbering changes nothing here.
constexpr std::array<std::pair<Show, std::string_view>, 14> NAMES = {
    {{Show::TEXT, "text"},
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
     {Show::NOTICE_ASIDE, "notice aside"}}};

std::string_view nameOf(Show what) {
  const auto* named = std::find_if(NAMES.begin(), NAMES.end(),
                                   [what](const auto& kind) { return kind.first == what; });
  return named != NAMES.end() ? named->second : "unnamed";
}

// `text` on one line: a newline and an escape spelled as in C++.
std::string spelled(std::string_view text) {
  std::string spelled;
  for (const char c : text) {
    spelled += c == '\n' ? "\\n" : c == '\x1b' ? "\\x1b" : std::string_view(&c, 1);
  }
  return spelled;
}

// Whether `value` shows the screen text.
bool isText(const Shown& value) {
  return value.what == Show::TEXT || value.what == Show::TYPED || value.what == Show::TITLE_FRAME ||
         value.what == Show::LINE_END || value.what == Show::SOFT_LINE_END ||
         (value.what == Show::LINE_WANTED && !value.text.empty());
}

}  // namespace

void PrintTo(const ScreenWrite& write, std::ostream* out) {
  *out << '"' << spelled(write.bytes) << "\" (" << write.freshScreenBytes << " fresh)";
}

std::string shownText(std::span<const Shown> shown) {
  std::string text;
  for (const Shown& value : shown) {
    if (!text.empty()) {
      text += " + ";
    }
    text += nameOf(value.what);
    if (!value.text.empty()) {
      text += ':' + spelled(value.text);
    }
  }
  return text;
}

void ScriptedScreen::show(std::span<const Shown> shown) {
  notePauses();
  if (shown.empty()) {
    return;
  }
  ScreenWrite write;
  for (const Shown& value : shown) {
    write.bytes += rows_.bytes({&value, 1});
    if (startsFreshScreen(value)) {
      write.freshScreenBytes = write.bytes.size();
    }
  }
  if (!write.bytes.empty()) {
    writes_.push_back(std::move(write));
  }
  shown_ += shownText(shown) + '\n';
  textWrites_ += std::any_of(shown.begin(), shown.end(), isText) ? 1 : 0;
  // A typed character is shown alone, and its pause comes next: a group
  // that ends in one that could be typed waits for the clock to tell.
  const Show last = shown.back().what;
  const bool mayBeTyped =
      last == Show::TYPED || last == Show::LINE_END || last == Show::SOFT_LINE_END;
  for (const Shown& value : shown.first(shown.size() - (mayBeTyped ? 1 : 0))) {
    note(value);
  }
  if (mayBeTyped) {
    typed_ = last == Show::TYPED ? std::string(shown.back().text) : "\n";
  }
}

void ScriptedScreen::note(const Shown& value) {
  switch (value.what) {
    case Show::TEXT:
    case Show::TITLE_FRAME:
    case Show::LINE_WANTED:
    case Show::TYPED:
      if (!value.text.empty()) {
        append(value.text);
      }
      return;
    case Show::LINE_END:
    case Show::SOFT_LINE_END:
      return append("\n");
    case Show::CLEAR:
      return append("{clear}");
    case Show::GAME_COLOURS:
      return append("{colours}");
    case Show::NOTICE_ASIDE:
      return append("{aside:" + std::string(value.text) + "}");
    case Show::ENTERED:
      taken_ += value.text.size();
      for (const char c : value.text) {
        within("{in:", c == '\n' ? "\u21b5" : std::string_view(&c, 1));
        if (c == '\n') {
          append("\n");
        }
      }
      return;
    case Show::PASSAGE_END:
    case Show::KEY_WANTED:
    case Show::ENTER_WANTED:
    case Show::GAME_OVER:
      return;
  }
}

void ScriptedScreen::notePauses() {
  const std::vector<double>& pauses = clock_.pausesMs();
  for (; pausesNoted_ < pauses.size(); ++pausesNoted_) {
    const long ms = std::lround(pauses[pausesNoted_]);
    if (typed_.empty()) {
      append("{sleep " + std::to_string(ms) + "}");
    } else {
      within('{' + std::to_string(ms) + '|', std::exchange(typed_, {}));
    }
  }
  // Shown and never paused after: it was written whole.
  if (!typed_.empty()) {
    append(std::exchange(typed_, {}));
  }
}

const std::string& ScriptedScreen::transcript() {
  notePauses();
  append("");
  return transcript_;
}

void ScriptedScreen::append(std::string_view text) {
  if (!open_.empty()) {
    transcript_ += '}';
    open_.clear();
  }
  transcript_ += text;
}

void ScriptedScreen::within(const std::string& opening, std::string_view text) {
  if (open_ != opening) {
    append(opening);
    open_ = opening;
  }
  transcript_ += text;
}

std::string ScriptedScreen::readInput() {
  notePauses();
  std::string got = edited_ ? lines_.readLine(*this, rows_.row()) : waitForKeys().keys;
  if (got.empty()) {
    append("{eof}");
  }
  return got;
}

void ScriptedScreen::draw(std::string_view echo) {
  if (!echo.empty()) {
    writes_.push_back({std::string(echo)});
  }
}

KeyTerminal::Keys ScriptedScreen::waitForKeys() {
  ++reads_;
  if (!resizes_.empty() && resizes_.front().first <= inputPosition_) {
    columns_ = resizes_.front().second;
    resizes_.pop_front();
    return {Arrival::WINDOW_CHANGED, {}};
  }
  if (inputPosition_ >= input_.size()) {
    return {};
  }
  // The player types their input only when the script says; waiting for it
  // costs virtual time, never real time.
  clock_.reachMs(keyArrivesAfterMs_);
  // Like a terminal in line mode: one line per read; and never past a resize
  // still to come.
  std::size_t end = wholeInputPerRead_ ? std::string::npos : input_.find('\n', inputPosition_);
  end = end == std::string::npos ? input_.size() : end + 1;
  if (!resizes_.empty()) {
    end = std::min(end, resizes_.front().first);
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
  append(waiting ? "{key? yes}" : "{key? no}");
  return waiting;
}

}  // namespace tallowmere::testing
