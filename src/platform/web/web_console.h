// The console of the web page: the game's values handed to the page's script,
// which shows them as HTML text, and the lines and keys the page's input line
// hands back.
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
// pause, but after this long or this many values it still hands control back
// to the browser, so keys arrive while the title screen waits for one and the
// page is never buried under thousands of title frames.
class InstantPageClock final : public SteadyClock {
 public:
  InstantPageClock();
  std::int64_t nowNs() override { return 0; }
  void sleepUntilNs(std::int64_t deadlineNs) override;
  // Counts what was handed to the page since the browser last caught up.
  void shown(std::size_t values) { shownSinceYield_ += values; }

 private:
  double lastYield_ = 0;
  std::size_t shownSinceYield_ = 0;
};

// Each group of values goes to the page in one call, as kinds and texts; the
// page renders them. Input comes from the page's input line: a real text
// field edits the line, so the game gets whole lines (and, where it waits for
// a key or for Enter, an Enter). Pauses and reads hand control back to the
// browser while they wait. The page keeps every passage of the visit, so
// nothing is ever drawn over, but a clear still starts a fresh screen.
class WebConsole final : public ConsoleBackend {
 public:
  explicit WebConsole(Pacing pacing = Pacing::REAL_TIME);

  void show(std::span<const Shown> shown) override;
  SteadyClock& clock() override;
  // The page's text flows to its width by CSS: the game breaks no line for
  // it, and the page shows what the game took of the input itself, after
  // its prompt. The text field edits the line.
  std::string readInput() override;
  bool keyWaiting() override;
  ScreenFeatures features() override { return {.colours = true}; }
  std::optional<TextSpeed> chosenSpeed() override;

 private:
  Pacing pacing_;
  InstantPageClock instant_;
  // The group being handed over: for each value its kind, its text's length
  // (four bytes, little-endian) and its text.
  std::string packed_;
};

// Where the files packaged with the page are, title.txt among them: the one
// folder the page's game looks for its card in.
inline constexpr const char* PAGE_FILES_FOLDER = "/page";
// The help's title.txt entry, naming that folder.
inline constexpr std::string_view PAGE_TITLE_CARD_HELP =
    "  title.txt     the title card, packaged with the page\n";
// The transcript of this visit, kept in memory for the page's "Save
// transcript" button.
inline constexpr const char* PAGE_TRANSCRIPT_FILE = "/transcript.txt";

// Mounts the folder the game plays in, whose files the browser keeps across
// visits, makes it the working folder, and starts loading what the browser
// kept, so that the title is shown without waiting for it. The game reads its
// progress only after the title's key, and no key reaches the game before the
// loading is done. When the browser keeps no files the page is told, and says
// so before play: the game still plays, but forgets its progress when the page
// is left.
void preparePlayFolder();

// Why the files the browser kept could not be loaded into the play folder,
// once the loading is over; empty when they were, or nothing is kept.
std::string keptFilesTrouble();

}  // namespace tallowmere
