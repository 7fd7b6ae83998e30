// A console for tests: input from a string, output into a transcript, and a
// virtual clock that adds up pauses instead of sleeping.
//
// The transcript is what the game asked of its console, byte for byte, with
// markers for what a screen would not show as text:
//   {40|abc}      characters typed at 40 ms each
//   {sleep 1000}  a pause
//   {clear}       the screen cleared
//   {colours}     the game's colours set
//   {key? no}     a test for a waiting key, and its answer
//   {in:look↵}    input the game consumed, as a terminal would echo it; an
//                 Enter (↵) is followed by a line break
//   {eof}         a read found the input ended
//   {aside:text}  a notice shown beside an output that takes the story alone
// Below the transcript the console's own rules run as on every front end, on
// a scripted back end that keeps the values they showed and the pauses they
// waited, for the tests of those rules.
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

// The platform's part of a scripted console: a screen that keeps every write,
// input typed from a script, and the virtual clock.
class ScriptedScreen final : public ConsoleBackend {
 public:
  // `keyArrivesAfterMs`: the player's input is typed only once the virtual
  // clock has reached this time. Until then no key is waiting; a read that
  // needs input before then waits for it, moving the clock on.
  explicit ScriptedScreen(std::string input, long keyArrivesAfterMs = 0);

  void show(std::span<const Shown> shown) override;
  SteadyClock& clock() override { return clock_; }
  Input readInput(char* buffer, std::size_t size) override;
  bool keyWaiting() override;
  int screenColumns() override { return columns_; }
  bool echoesInput() override { return echoes_; }
  LineInput lineInput() override { return lineInput_; }
  ScreenFeatures features() override { return features_; }
  std::optional<TextSpeed> chosenSpeed() override { return chosenSpeed_; }

  // Pretends to be a window this many columns wide; by default it is none,
  // so nothing is ever laid out for a width.
  void setScreenColumns(int columns) { columns_ = columns; }
  // Pretends the player makes the window `columns` wide once the game has
  // read the first `read` bytes of the input: the read after that ends with
  // the news alone, and the ones after it go on with the input.
  void resizeAfter(std::size_t read, int columns) { resizes_.push_back({read, columns}); }
  // Pretends the player chose this speed on the console's own controls.
  void setChosenSpeed(std::optional<TextSpeed> speed) { chosenSpeed_ = speed; }
  // By default the screen takes clears and colours.
  void setFeatures(ScreenFeatures features) { features_ = features; }
  // By default what the player types shows as it is typed.
  void setEchoes(bool echoes) { echoes_ = echoes; }
  // By default each read hands over one line, as a terminal in line mode
  // does; this hands over all the input in the first read, as a pipe does
  // that a script was written to before the game started.
  void setWholeInputPerRead() { wholeInputPerRead_ = true; }
  // Pretends to be a keyboard whose lines the game edits itself: the input
  // is the keys as pressed, all handed over in the first read, and nothing
  // shows but what the game writes.
  void setLineInput(LineInput input) {
    lineInput_ = input;
    echoes_ = false;
    wholeInputPerRead_ = true;
  }

  // What a terminal would have written: the terminal's bytes of each group
  // of values shown together, but those that make no byte.
  std::vector<ScreenWrite> writes() const;
  // The values shown, a group a line, as `shownText` spells them.
  std::string shown() const;
  VirtualClock& virtualClock() { return clock_; }
  long elapsedMs() const { return clock_.elapsedMs(); }
  long reads() const { return reads_; }
  // The whole input, read or not.
  std::string_view script() const { return input_; }

 private:
  std::string input_;
  std::size_t inputPosition_ = 0;
  long keyArrivesAfterMs_;
  VirtualClock clock_;
  std::vector<std::vector<KeptShown>> shown_;
  long reads_ = 0;
  int columns_ = 0;
  ScreenFeatures features_{Clears::SCREEN, true, false};
  bool echoes_ = true;
  bool wholeInputPerRead_ = false;
  std::optional<TextSpeed> chosenSpeed_;
  LineInput lineInput_ = LineInput::CONSOLE;
  struct Resize {
    std::size_t read;
    int columns;
  };
  // In the order the test gave them.
  std::vector<Resize> resizes_;
  std::size_t resized_ = 0;
};

// Holds the scripted screen for ScriptedConsole, so that it is built before
// the Console on top of it and outlives it.
class ScriptedScreenHolder {
 protected:
  ScriptedScreenHolder(std::string input, long keyArrivesAfterMs)
      : screen_(std::move(input), keyArrivesAfterMs) {}
  ScriptedScreen screen_;
};

class ScriptedConsole final : private ScriptedScreenHolder, public Console {
 public:
  explicit ScriptedConsole(std::string input, long keyArrivesAfterMs = 0);

  const std::string& transcript();
  long elapsedMs() const { return screen_.elapsedMs(); }
  // How many times the game read from the console, and wrote to it.
  long reads() const { return screen_.reads(); }
  long writes() const { return writes_; }
  // The input nobody has read yet.
  std::string_view unread() const;
  void setScreenColumns(int columns) { screen_.setScreenColumns(columns); }
  // The back end below the console's rules.
  ScriptedScreen& screen() { return screen_; }

 protected:
  void onWrite(std::string_view laidOut) override;
  void onTyped(char c, int delayMs) override;
  void onClear() override;
  void onColours() override;
  void onSleep(int ms) override;
  void onConsumed(std::string_view text) override;
  void onEndOfInput() override;
  void onKeyTest(bool pressed) override;
  void onNoticeAside(std::string_view text) override;

 private:
  enum class Open { NOTHING, PACED, INPUT_ECHO };
  void close();
  void mark(std::string_view marker);

  std::string transcript_;
  Open open_ = Open::NOTHING;
  int openDelayMs_ = 0;
  long writes_ = 0;
  std::size_t consumed_ = 0;
};

// Plays `part` of a fresh game against a scripted console with `input` and
// returns the transcript. `part` takes the game, or the console.
template <typename Part>
std::string play(std::string input, Part part) {
  ScriptedConsole console(std::move(input));
  Game game{console};
  if constexpr (std::is_invocable_v<Part, Game&>) {
    part(game);
  } else {
    part(static_cast<Console&>(console));
  }
  return console.transcript();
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
// `input`.
inline Played playScene(void (*scene)(Game&, Inventory&), std::string input, Inventory& inventory) {
  ScriptedConsole console(std::move(input));
  Game game{console};
  scene(game, inventory);
  return {console.transcript(), console.quitting(), std::string(console.unread()), game.pooped,
          game.bookRead};
}

}  // namespace tallowmere::testing
