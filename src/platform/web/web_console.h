// The console of the web page: a terminal widget that understands the same
// escape sequences as a real terminal, fed and read through the page's script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/pause_deadlines.h"

namespace tallowmere {

// The clock of the page's build without pauses. It never waits for a
// pause, but after this long or this much output it still hands control back
// to the browser and lets the widget catch up, so keys arrive while the title
// screen waits for one and the widget is never buried under thousands of
// title frames.
class InstantPageClock final : public SteadyClock {
 public:
  InstantPageClock();
  std::int64_t nowNs() override { return 0; }
  void sleepUntilNs(std::int64_t deadlineNs) override;
  // Counts what was put on the widget since the last catch-up.
  void wrote(std::size_t bytes) { writtenSinceYield_ += bytes; }

 private:
  double lastYield_ = 0;
  std::size_t writtenSinceYield_ = 0;
};

// Output goes to the widget, one call per write. Input comes from one queue
// of the bytes the player typed, which the page fills from the widget's key
// events, arrow keys' sequences included: the game's line editor takes them
// when the game reads, and echoes them then, so keys typed during a passage
// show up only once the game reads. Pauses and reads
// hand control back to the browser while they wait. The widget is the game's
// alone, with no shell's screen to give back: the game's colours stay when it
// ends, and the widget's scrollback keeps the story for the player to read.
class WebConsole final : public ConsoleBackend {
 public:
  explicit WebConsole(Pacing pacing = Pacing::REAL_TIME);

  void show(std::span<const Shown> shown) override;
  SteadyClock& clock() override;
  std::size_t readInput(char* buffer, std::size_t size) override;
  bool keyWaiting() override;
  int screenColumns() override;
  bool echoesInput() override { return false; }
  // The game's line editor edits the lines; the game ends when the story
  // does, so no key ends the page's input.
  LineInput lineInput() override { return LineInput::EDITED_WITHOUT_END; }
  ScreenFeatures features() override { return {Clears::SCREEN, true, false}; }

 private:
  // Puts bytes on the widget.
  void put(std::string_view bytes);

  Pacing pacing_;
  InstantPageClock instant_;
};

// Where the files packaged with the page are, title.txt among them: the one
// folder the page's game looks for its card in.
inline constexpr const char* PAGE_FILES_FOLDER = "/page";
// The help's title.txt entry, naming that folder.
inline constexpr std::string_view PAGE_TITLE_CARD_HELP =
    "  title.txt     the title card, packaged with the page\n";

// Mounts the folder the game plays in, whose files the browser keeps across
// visits, loads what it kept, and makes it the working folder. Returns false
// when the browser keeps no files: the game still plays, but forgets its
// progress when the page is left.
bool preparePlayFolder();

// Tells the page that the game is over, so it can offer to play again.
void announceGameOver();

}  // namespace tallowmere
