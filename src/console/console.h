// The seam between the game and whatever console it runs on: the console's
// rules, kept once here, and the few operations a front end supplies.
//
// Game code (the scenes, the story, the reader) calls only Console. It
// decides what is shown when: the held-back clear, the pauses, the input
// stream, the text speed, the ends of passages; and tells its back end what
// to show and what it waits for as values (shown.h). Below it sits one
// ConsoleBackend, which renders those values, lays text out for its window
// and hands over the player's lines, edited however that front end edits
// them: the real terminal, the Windows console, the web page, or the
// recording console of the tests.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/pause_deadlines.h"
#include "console/shown.h"
#include "console/text_speed.h"

namespace tallowmere {

class Transcript;

// How a back end waits: for real, or not at all. Every back end has a
// test-only build of the program that does not wait, so the shipped program
// keeps no switch for it.
enum class Pacing { REAL_TIME, INSTANT };

// Returned by readChar when no more input will ever come.
inline constexpr int END_OF_INPUT = -1;

// What a screen can be sent besides text and clears (which the console
// holds back the same way for every screen, and each screen shows in its
// own way, or not at all).
struct ScreenFeatures {
  // The game's colours.
  bool colours = false;
  // A person reads the output line by line as it comes (a dumb terminal, a
  // screen reader): nothing shown is ever drawn over, so the title stands
  // still.
  bool linesOnly = false;
  // The output is a pipe or a file, which gets the story's bytes alone: a
  // notice of the game's own trouble is shown beside it (NOTICE_ASIDE).
  bool storyOnly = false;
  // The game plays on a screen of its own that goes away when the game ends
  // (a terminal's alternate screen), and with it whatever was shown last.
  bool ownScreen = false;
};

// What only a platform can do for the game's console. Nothing here knows a
// rule of the game: the Console above decides every value and every pause.
class ConsoleBackend {
 public:
  ConsoleBackend() = default;
  ConsoleBackend(const ConsoleBackend&) = delete;
  ConsoleBackend& operator=(const ConsoleBackend&) = delete;
  // Set-up happens in a back end's constructor, and every change it made is
  // undone in its destructor.
  virtual ~ConsoleBackend() = default;

  // Shows `shown`, all at once (on a terminal, in one write), before
  // returning. The values' texts live only for the call.
  virtual void show(std::span<const Shown> shown) = 0;
  // The clock the pauses run on.
  virtual SteadyClock& clock() = 0;
  // Lays `text` out for the screen before any of it is shown, so a word of
  // a passage typed out never moves to the next row half typed: the console
  // then shows exactly the result, a character at a time or at once.
  // `afterClear`: a clear is held back before it, so it starts a fresh
  // screen. A screen that breaks no row for a window keeps the text as it is.
  virtual WrappedText layOut(const WrappedText& text, bool /*afterClear*/) { return text; }
  // Blocks until the player's input arrives, and hands it over: a line as
  // this front end edits lines (its own editor, the console's line input, a
  // page's text field), with the Enter that ended it as a newline; or what
  // a pipe or a file has. Empty once the input has ended, and at every read
  // after that.
  virtual std::string readInput() = 0;
  // Whether a key (or the end of input) is waiting that readInput has not
  // yet handed over, without waiting for one.
  virtual bool keyWaiting() = 0;
  // What the screen may be sent besides text.
  virtual ScreenFeatures features() = 0;
  // The speed the player chose on this console's own controls, asked for at
  // each passage; none where the speed is only the command line's.
  virtual std::optional<TextSpeed> chosenSpeed() { return std::nullopt; }
};

// The game's console: every rule of what reaches the screen when, on top of
// one back end. The input side is one stream shared by every read of the
// game; what one read leaves is what the next one gets.
class Console {
 public:
  explicit Console(ConsoleBackend& backend);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  // A clear still held back is shown before the back end restores its
  // screen.
  ~Console();

  // From now on every value shown is written to `transcript` too, laid out
  // for no window at all.
  void keepTranscript(Transcript& transcript) { transcript_ = &transcript; }
  // What the screen can show besides text.
  ScreenFeatures features() { return backend_.features(); }

  // Lays `text` out for the window and writes it at once.
  void write(std::string_view text);
  void write(const WrappedText& text);
  // Lays `text` out for the window, before its first character, so a word
  // never moves to the next row half typed; then types it at the player's
  // speed: each character written and shown before its pause (`delayMs` at
  // the narrator's own pace), or the whole passage in one write when the
  // player wants it at once.
  void type(std::string_view text, int delayMs);
  void type(const WrappedText& text, int delayMs);
  // How fast passages are typed out on this console, as the player chose.
  void setTextSpeed(TextSpeed speed) { speed_ = speed; }
  // One frame of the title, in one piece.
  void showTitleFrame(std::string_view frame);
  void clear();
  void setColours();
  void sleep(int ms);

  // Tells what the game waits for now: KEY_WANTED, ENTER_WANTED, or
  // LINE_WANTED after showing `prompt`. What was shown before is a whole
  // passage.
  void waitFor(Show wait, std::string_view prompt = {});
  // Tells the player of the game's own trouble, in one line: on a screen
  // as a line of its own followed by an empty one, laid out like any other
  // text; beside an output that takes the story alone (a pipe, a file), so
  // that it keeps the story's bytes. The transcript has it either way.
  void notice(std::string_view text);
  // The game is over.
  void endGame();

  int readChar();
  // Like fgets with a buffer of `size` bytes: at most size - 1 characters, up
  // to and including the first newline, then a zero byte. Returns how many
  // characters were read; 0 means the input has ended and `buffer` is as it was.
  std::size_t readLine(char* buffer, std::size_t size);
  // Whether a keystroke (or the end of input) is waiting, without taking it.
  bool keyPressed();

  // Set when a read that needs an answer found the input ended: the game
  // winds down from there without asking anything more.
  void quit() { quitting_ = true; }
  bool quitting() const { return quitting_; }

 private:
  void writeLaidOut(const WrappedText& laidOut);
  void typeLaidOut(const WrappedText& laidOut, int delayMs);
  // Shows `shown`, after the held-back clear if there is one, all at once.
  void show(std::span<const Shown> shown);
  void show(Shown shown) { show(std::span<const Shown>(&shown, 1)); }
  // Tells the back end something that shows nothing: it leaves a held-back
  // clear held.
  void tell(Shown shown);
  void record(const Shown& shown);
  void record(const WrappedText& text);
  // What was shown since the last wait or pause is a whole passage.
  void endPassage();
  void flushClear();
  void pause(int ms);
  void beginRead();
  // Tells what the game took of the input.
  void consumed(std::string_view text);
  void tellEntered();
  bool fillBuffer();
  // The text laid out by the back end, after a clear held back if any.
  WrappedText layOut(const WrappedText& text);

  ConsoleBackend& backend_;
  Transcript* transcript_ = nullptr;
  PauseDeadlines deadlines_;
  bool clearPending_ = false;
  // A clear came since the last text was laid out: the next starts a fresh
  // screen, whether the clear is shown or not.
  bool freshScreen_ = false;
  bool passageOpen_ = false;
  TextSpeed speed_ = TextSpeed::NORMAL;
  std::string pending_;  // input handed over by the back end, not yet taken
  std::size_t pendingStart_ = 0;
  bool ended_ = false;  // the last read found the input ended
  bool quitting_ = false;
  // What the game took of the input and has not told yet.
  std::string entered_;
};

}  // namespace tallowmere
