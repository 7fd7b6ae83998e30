// A console for tests: input from a string, output into a transcript, and a
// virtual clock that adds up pauses instead of sleeping.
//
// The transcript is the game's output byte for byte, with markers for what a
// screen would not show as text:
//   {40|abc}      characters typed at 40 ms each
//   {sleep 1000}  a pause
//   {clear}       the screen cleared
//   {colours}     the game's colours set
//   {key? no}     a test for a waiting key, and its answer
//   {in:look↵}    input the game consumed, as a terminal would echo it; an
//                 Enter (↵) is followed by a line break
//   {eof}         a read found the input ended
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"
#include "inventory/inventory.h"

namespace tallowmere::testing {

class ScriptedConsole final : public ConsoleBackend {
 public:
  // `keyArrivesAfterMs`: the player's input is typed only once the virtual
  // clock has reached this time. Until then no key is waiting; a read that
  // needs input before then waits for it, moving the clock on.
  explicit ScriptedConsole(std::string input, long keyArrivesAfterMs = 0);

  const std::string& transcript();
  long elapsedMs() const { return elapsedMs_; }
  // How many times the game read from the console, and wrote to it.
  long reads() const { return reads_; }
  long writes() const { return writes_; }
  // The input nobody has read yet.
  std::string_view unread() const;
  // Pretends to be a window this many columns wide; by default it is none,
  // so nothing is ever laid out for a width.
  void setScreenColumns(int columns) { columns_ = columns; }

  void write(std::string_view text) override;
  void writePaced(char c, int delayMs) override;
  void clear() override;
  void setColours() override;
  void sleep(int ms) override;
  int screenColumns() override { return columns_; }

 protected:
  std::size_t readInput(char* buffer, std::size_t size) override;
  bool pollKey() override;
  void onConsumed(std::string_view text) override;
  void onEndOfInput() override;
  void onKeyTest(bool pressed) override;

 private:
  enum class Open { NOTHING, PACED, INPUT_ECHO };
  void close();
  void mark(std::string_view marker);

  std::string input_;
  std::size_t inputPosition_ = 0;
  long keyArrivesAfterMs_;
  std::string transcript_;
  Open open_ = Open::NOTHING;
  int openDelayMs_ = 0;
  long elapsedMs_ = 0;
  long reads_ = 0;
  long writes_ = 0;
  std::size_t consumed_ = 0;
  int columns_ = 0;
};

// Plays `game` against a scripted console with `input` and returns the transcript.
template <typename Game>
std::string play(std::string input, Game game) {
  ScriptedConsole console(std::move(input));
  const ConsoleScope scope(console);
  game();
  return console.transcript();
}

// What a scene left behind: the transcript, whether the game was told to
// quit, and the input nobody read.
struct Played {
  std::string transcript;
  bool quit = false;
  std::string unread;
};

// Plays `scene` with `inventory` as the level's list against `input`.
inline Played playScene(void (*scene)(InventoryList*), std::string input,
                        InventoryList* inventory) {
  ScriptedConsole console(std::move(input));
  const ConsoleScope scope(console);
  scene(inventory);
  return {console.transcript(), console.quitting(), std::string(console.unread())};
}

}  // namespace tallowmere::testing
