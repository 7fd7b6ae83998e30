// The console of the web page: a terminal widget that understands the same
// escape sequences as a real terminal, fed and read through the page's script.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/pause_deadlines.h"
#include "platform/web/line_editing.h"

namespace tallowmere {

// Output goes to the widget, one call per write. Input comes from one queue
// of the bytes the player typed, which the page fills from the widget's key
// events: a read takes them with line editing and echoes them then, so keys
// typed during a passage show up only once the game reads. Pauses and reads
// hand control back to the browser while they wait. The widget is the game's
// alone, with no shell's screen to give back: the game's colours stay when it
// ends, and the widget's scrollback keeps the story for the player to read.
class WebConsole final : public ConsoleBackend {
 public:
  explicit WebConsole(Pacing pacing = Pacing::REAL_TIME);

  void write(std::string_view text) override;
  void writePaced(char c, int delayMs) override;
  void writePacedText(std::string_view text, int delayMs) override;
  void clear() override;
  void setColours() override;
  void sleep(int ms) override;
  int screenColumns() override;

 protected:
  std::size_t readInput(char* buffer, std::size_t size) override;
  bool pollKey() override;

 private:
  void flushClear();
  // Puts bytes on the widget, a pending clear first.
  void show(std::string_view text);

  Pacing pacing_;
  // Pauses run against deadlines on the page's steady clock, so late
  // wake-ups do not add up over a passage. A read starts afresh.
  PauseDeadlines deadlines_;
  // The build without pauses still lets the browser and the widget catch up.
  double lastYield_ = 0;
  std::size_t writtenSinceYield_ = 0;
  bool clearPending_ = false;
  EditedLine line_;
  std::string finished_;  // ended lines not yet handed to the game
};

// Mounts the folder the game plays in, whose files the browser keeps across
// visits, loads what it kept, makes it the working folder, and shows the game
// the title card packaged with the page. Returns false when the browser keeps
// no files: the game still plays, but forgets its progress when the page is
// left.
bool preparePlayFolder();

// Tells the page that the game is over, so it can offer to play again.
void announceGameOver();

}  // namespace tallowmere
