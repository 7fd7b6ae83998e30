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
// It also keeps the values themselves, for the tests of the console's rules.
#pragma once

#include <cstddef>
#include <cstdint>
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

// One value the scripted screen was shown, kept.
struct KeptShown {
  Show what;
  std::string text;
};

// One write that a terminal would have made of what the scripted screen was
// shown together.
struct ScreenWrite {
  std::string bytes;
  // How many bytes at the front began a fresh screen.
  std::size_t freshScreenBytes = 0;
  bool operator==(const ScreenWrite&) const = default;
};
void PrintTo(const ScreenWrite& write, std::ostream* out);

// Spells values out for a test's expectation: each value as its name in
// lower case, its text (if any) after a colon with a newline as "\n"; the
// values of a group separated by " + ".
std::string shownText(std::span<const Shown> shown);

// Moves on only by what it is asked to wait and by the time a test says
// passes; records every pause it is asked for, in milliseconds.
class VirtualClock final : public SteadyClock {
 public:
  std::int64_t nowNs() override { return nowNs_; }
  void sleepUntilNs(std::int64_t deadlineNs) override;
  void passMs(long ms);
  void reachMs(long ms);
  long elapsedMs() const;
  const std::vector<double>& pausesMs() const { return pausesMs_; }

 private:
  std::int64_t nowNs_ = 0;
  std::vector<double> pausesMs_;
};

// The recording back end of a scripted console: a screen that keeps every
// value, input typed from a script, and the virtual clock.
class ScriptedScreen final : public ConsoleBackend, private KeyTerminal {
 public:
  // `keyArrivesAfterMs`: the player's input is typed only once the virtual
  // clock has reached this time. Until then no key is waiting; a read that
  // needs input before then waits for it, moving the clock on.
  explicit ScriptedScreen(std::string input, long keyArrivesAfterMs = 0);

  void show(std::span<const Shown> shown) override;
  SteadyClock& clock() override { return clock_; }
  WrappedText layOut(const WrappedText& text, bool afterClear) override;
  std::string readInput() override;
  bool keyWaiting() override;
  ScreenFeatures features() override { return features_; }
  std::optional<TextSpeed> chosenSpeed() override { return chosenSpeed_; }

  // Pretends to be a terminal window this many columns wide, whose rows are
  // laid out as the terminal layer lays them out; by default it is none, so
  // nothing is ever laid out for a width.
  void setScreenColumns(int columns) { columns_ = columns; }
  // Pretends the player chose this speed on the console's own controls.
  void setChosenSpeed(std::optional<TextSpeed> speed) { chosenSpeed_ = speed; }
  // By default the screen takes colours.
  void setFeatures(ScreenFeatures features) { features_ = features; }
  // How the terminal of writes() shows a clear: by default it clears.
  void setClears(Clears clears) { clears_ = clears; }
  // By default what the player types shows as it is typed (on a window of
  // a width, it moves the cursor on).
  void setEchoes(bool echoes) { echoes_ = echoes; }
  // By default each read hands over one line, as a terminal in line mode
  // does; this hands over all the input in the first read, as a pipe does
  // that a script was written to before the game started.
  void setWholeInputPerRead() { wholeInputPerRead_ = true; }
  // Pretends to be a terminal whose lines the terminal layer's editor edits,
  // as a POSIX terminal's are: the input is the keys as pressed, all handed
  // over at once, and nothing shows but what the game writes and the
  // editor draws.
  void setEditedLines() {
    edited_ = true;
    echoes_ = false;
    wholeInputPerRead_ = true;
  }
  // Pretends the player makes the window `columns` wide once the editor has
  // been handed the first `read` bytes of the keys: the wait for keys after
  // that ends with the news alone.
  void resizeAfter(std::size_t read, int columns) { resizes_.push_back({read, columns}); }

  // The transcript of everything so far.
  const std::string& transcript();
  // What a terminal would have written: the terminal's bytes of each group
  // of values shown together, but those that make no byte.
  std::vector<ScreenWrite> writes() const;
  // The values shown, a group a line, as `shownText` spells them.
  std::string shown() const;
  VirtualClock& virtualClock() { return clock_; }
  long elapsedMs() const { return clock_.elapsedMs(); }
  long reads() const { return reads_; }
  // How many times the screen was shown text (a typed character counts
  // once), so far.
  long textWrites() {
    notePauses();
    return textWrites_;
  }
  // The input nobody has taken yet.
  std::string_view unread() const { return std::string_view(input_).substr(taken_); }

 private:
  Keys waitForKeys() override;
  int columns() override { return columns_; }
  void draw(std::string_view echo) override;

  enum class Open { NOTHING, PACED, INPUT_ECHO };
  // Writes down the pauses waited since the last thing the screen noted:
  // the first one after a typed character is that character's.
  void notePauses();
  void close();
  void mark(std::string_view marker);
  void note(const Shown& value);

  std::string input_;
  std::size_t inputPosition_ = 0;
  std::size_t taken_ = 0;
  long keyArrivesAfterMs_;
  VirtualClock clock_;
  // Each group of values shown together, or (`echo`) what the editor drew.
  struct Group {
    std::vector<KeptShown> values;
    std::string echo;
  };
  std::vector<Group> shown_;
  long reads_ = 0;
  long textWrites_ = 0;
  int columns_ = 0;
  TerminalRows rows_;
  ScreenFeatures features_{.colours = true};
  Clears clears_ = Clears::SCREEN;
  bool echoes_ = true;
  bool wholeInputPerRead_ = false;
  std::optional<TextSpeed> chosenSpeed_;
  bool edited_ = false;
  EditedLines lines_;
  struct Resize {
    std::size_t read;
    int columns;
  };
  // In the order the test gave them.
  std::vector<Resize> resizes_;
  std::size_t resized_ = 0;

  std::string transcript_;
  Open open_ = Open::NOTHING;
  long openDelayMs_ = 0;
  // A character shown as typed, whose pause is still to come.
  std::optional<std::string> typed_;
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
  long writes() { return screen_.textWrites(); }
  std::string_view unread() const { return screen_.unread(); }
  void setScreenColumns(int columns) { screen_.setScreenColumns(columns); }
  ScriptedScreen& screen() { return screen_; }
};

// Plays `part` of a fresh game against a scripted console with `input` and
// returns the transcript of the screen, once the console has ended (a clear
// still held back is shown then). `part` takes the game, or the console.
template <typename Part>
std::string play(std::string input, Part part) {
  ScriptedScreen screen(std::move(input));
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

// What a scene left behind: the transcript, whether the game was told to
// quit, the input nobody read, and the story's flags.
struct Played {
  std::string transcript;
  bool quit = false;
  std::string unread;
  bool pooped = false;
  bool bookRead = false;
};

// Plays `scene` of a fresh game with `inventory` as the level's items against
// `input`, until the console has ended.
inline Played playScene(void (*scene)(Game&, Inventory&), std::string input, Inventory& inventory) {
  ScriptedScreen screen(std::move(input));
  Played played;
  {
    Console console(screen);
    Game game{console};
    scene(game, inventory);
    played.quit = console.quitting();
    played.pooped = game.pooped;
    played.bookRead = game.bookRead;
  }
  played.transcript = screen.transcript();
  played.unread = std::string(screen.unread());
  return played;
}

}  // namespace tallowmere::testing
