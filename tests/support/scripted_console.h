// A console for tests: the game's own Console on a recording back end, with
// input from a string, and a virtual clock that adds up pauses instead of
// sleeping.
//
// The back end writes down what its screen was shown, the pauses and the
// reads, as a transcript: the text byte for byte as laid out, with markers
// for what a screen would not show as text:
//   {40|abc}      characters typed, each followed by a pause of 40 ms
//   {sleep 1000}  any other pause
//   {clear}       the screen cleared
//   {colours}     the game's colours set
//   {key? no}     a test for a waiting key, and its answer
//   {in:look↵}    input the game took, as a terminal would echo it; an
//                 Enter (↵) is followed by a line break
//   {eof}         a read found the input ended
//   {aside:text}  a notice shown beside an output that takes the story alone
// For the tests of the console's rules it also spells out the values shown,
// and the bytes a terminal would have written of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/shown.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "terminal/line_editor.h"
#include "terminal/terminal_screen.h"

namespace tallowmere::testing {

// One write a terminal would have made of values shown together.
struct ScreenWrite {
  std::string bytes;
  // How many bytes at the front began a fresh screen.
  std::size_t freshScreenBytes = 0;
  bool operator==(const ScreenWrite&) const = default;
};
void PrintTo(const ScreenWrite& write, std::ostream* out);

// Spells values out for a test's expectation: each value as its name in
// lower case, its text (if any) after a colon with a newline as "\n" (an
// escape as "\x1b"); the values of a group separated by " + ".
std::string shownText(std::span<const Shown> shown);

// Moves on only by what it is asked to wait and by the time a test says
// passes; records every pause it is asked for, in milliseconds.
class VirtualClock final : public SteadyClock {
 public:
  std::int64_t nowNs() override { return nowNs_; }
  void sleepUntilNs(std::int64_t deadlineNs) override {
    pausesMs_.push_back(static_cast<double>(deadlineNs - nowNs_) / NANOS_PER_MS);
    nowNs_ = std::max(nowNs_, deadlineNs);
  }
  void passMs(long ms) { nowNs_ += ms * NANOS_PER_MS; }
  void reachMs(long ms) { nowNs_ = std::max(nowNs_, ms * NANOS_PER_MS); }
  long elapsedMs() const { return static_cast<long>(nowNs_ / NANOS_PER_MS); }
  const std::vector<double>& pausesMs() const { return pausesMs_; }

 private:
  static constexpr std::int64_t NANOS_PER_MS = 1'000'000;
  std::int64_t nowNs_ = 0;
  std::vector<double> pausesMs_;
};

// The recording back end of a scripted console.
class ScriptedScreen final : public ConsoleBackend, private KeyTerminal {
 public:
  // `keyArrivesAfterMs`: the input is typed only once the virtual clock has
  // reached this time; a read that needs it sooner waits for it.
  explicit ScriptedScreen(std::string input, long keyArrivesAfterMs = 0)
      : input_(std::move(input)), keyArrivesAfterMs_(keyArrivesAfterMs) {}

  void show(std::span<const Shown> shown) override;
  SteadyClock& clock() override { return clock_; }
  WrappedText layOut(const WrappedText& text, bool afterClear) override {
    return rows_.layOut(text, columns_, afterClear);
  }
  std::string readInput() override;
  bool keyWaiting() override;
  ScreenFeatures features() override { return features_; }
  std::optional<TextSpeed> chosenSpeed() override { return chosenSpeed_; }

  // Pretends to be a terminal: by default of no known width, which takes
  // colours, clears, echoes what the player types (the cursor moves on) and
  // hands over a line at each read, as in line mode.
  void setScreenColumns(int columns) { columns_ = columns; }
  void setChosenSpeed(std::optional<TextSpeed> speed) { chosenSpeed_ = speed; }
  void setFeatures(ScreenFeatures features) { features_ = features; }
  // Before anything is shown.
  void setClears(Clears clears) { rows_ = TerminalRows(clears); }
  void setEchoes(bool echoes) { echoes_ = echoes; }
  // All the input at the first read, as a pipe written to before the game
  // started hands it over.
  void setWholeInputPerRead() { wholeInputPerRead_ = true; }
  // The terminal layer's editor edits the lines: the input is the keys as
  // pressed, all at once, and nothing shows but what the game writes and the
  // editor draws.
  void setEditedLines() {
    edited_ = wholeInputPerRead_ = true;
    echoes_ = false;
  }
  // The window becomes `columns` wide once the editor has been handed the
  // first `read` bytes of the keys: the next wait for keys ends with that.
  void resizeAfter(std::size_t read, int columns) { resizes_.push_back({read, columns}); }

  // The transcript of everything so far.
  const std::string& transcript();
  // The terminal's bytes of each group of values shown together, and of
  // each drawing of the editor; none of a group that makes no byte.
  const std::vector<ScreenWrite>& writes() const { return writes_; }
  // The values shown, a group a line, as `shownText` spells them.
  const std::string& shown() const { return shown_; }
  VirtualClock& virtualClock() { return clock_; }
  long elapsedMs() const { return clock_.elapsedMs(); }
  long reads() const { return reads_; }
  // How many times the screen was shown text; a typed character counts once.
  long textWrites() const { return textWrites_; }
  // The input nobody has taken yet.
  std::string_view unread() const { return std::string_view(input_).substr(taken_); }

 private:
  Keys waitForKeys() override;
  int columns() override { return columns_; }
  void draw(std::string_view echo) override;

  // Writes down the pauses waited since the last thing the screen noted:
  // the first one after a typed character is that character's.
  void notePauses();
  void note(const Shown& value);
  // Appends `text` after the marker left open, closed first.
  void append(std::string_view text);
  // Appends `text` inside the marker that `opening` begins, opened unless it
  // is the one left open.
  void within(const std::string& opening, std::string_view text);

  std::string input_;
  std::size_t inputPosition_ = 0;
  std::size_t taken_ = 0;
  long keyArrivesAfterMs_;
  VirtualClock clock_;
  long reads_ = 0;
  long textWrites_ = 0;
  int columns_ = 0;
  // The terminal the screen would be: its bytes, and where its cursor stands.
  TerminalRows rows_;
  std::vector<ScreenWrite> writes_;
  std::string shown_;
  ScreenFeatures features_{.colours = true};
  bool echoes_ = true;
  bool wholeInputPerRead_ = false;
  std::optional<TextSpeed> chosenSpeed_;
  bool edited_ = false;
  EditedLines lines_;
  // After how many bytes of the keys the window becomes how wide, in order.
  std::deque<std::pair<std::size_t, int>> resizes_;

  std::string transcript_;
  // How the marker left open for more began: characters typed at one pace,
  // or the input echoed.
  std::string open_;
  // A character shown as typed, whose pause is still to come; or none.
  std::string typed_;
  std::size_t pausesNoted_ = 0;
};

// Holds the scripted screen for ScriptedConsole, so that it is built before
// the Console on top of it and outlives it.
class ScriptedScreenHolder {
 protected:
  ScriptedScreenHolder(std::string input, long keyArrivesAfterMs)
      : screen_(std::move(input), keyArrivesAfterMs) {}
  ScriptedScreen screen_;
};

// The game's Console on the recording screen.
class ScriptedConsole final : private ScriptedScreenHolder, public Console {
 public:
  explicit ScriptedConsole(std::string input, long keyArrivesAfterMs = 0)
      : ScriptedScreenHolder(std::move(input), keyArrivesAfterMs), Console(screen_) {}

  const std::string& transcript() { return screen_.transcript(); }
  long elapsedMs() const { return screen_.elapsedMs(); }
  // How many times the game read from the console, and wrote text to it.
  long reads() const { return screen_.reads(); }
  long writes() const { return screen_.textWrites(); }
  std::string_view unread() const { return screen_.unread(); }
  void setScreenColumns(int columns) { screen_.setScreenColumns(columns); }
  ScriptedScreen& screen() { return screen_; }
};

// Plays `part` of a fresh game on `screen` and returns the transcript, once
// the console has ended (a clear still held back is shown then). `part`
// takes the game, or the console.
template <typename Part>
std::string play(ScriptedScreen& screen, Part part) {
  {
    Console console(screen);
    Game game{console};
    if constexpr (std::is_invocable_v<Part, Game&>) {
      part(game);
    } else {
      part(console);
    }
  }
  return screen.transcript();
}

template <typename Part>
std::string play(std::string input, Part part) {
  ScriptedScreen screen(std::move(input));
  return play(screen, part);
}

// What a scene left behind: the transcript, whether the game was told to
// quit, the input nobody read, and the story's flags.
struct Played {
  std::string transcript;
  bool quit = false;
  std::string unread;
  bool pooped = false;
  bool bookRead = false;
};

// Plays `scene` of a fresh game with `inventory` as the level's items.
inline Played playScene(void (*scene)(Game&, Inventory&), std::string input, Inventory& inventory) {
  ScriptedScreen screen(std::move(input));
  Played played;
  played.transcript = play(screen, [&](Game& game) {
    scene(game, inventory);
    played.quit = game.console().quitting();
    played.pooped = game.pooped;
    played.bookRead = game.bookRead;
  });
  played.unread = screen.unread();
  return played;
}

}  // namespace tallowmere::testing
