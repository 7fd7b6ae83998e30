// The seam between the game and whatever console it runs on: the console's
// rules, kept once here, and the few operations a platform supplies.
//
// Game code (the scenes, the story, the reader) calls only Console. It
// decides what is shown when: the held-back clear, the pauses, the window's
// column, the flow of paragraphs, the echo, the input stream, the text speed;
// and tells its back end what to show and what it waits for as values
// (shown.h). Below it sits one ConsoleBackend, which renders those values and
// moves time and keys for its platform: the real terminal, the Windows
// console, the web page, or a scripted console in the tests.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_editor.h"
#include "console/pause_deadlines.h"
#include "console/shown.h"
#include "console/text_speed.h"
#include "console/window_fit.h"

namespace tallowmere {

class Transcript;

// How a back end waits: for real, or not at all. Every back end has a
// test-only build of the program that does not wait, so the shipped program
// keeps no switch for it.
enum class Pacing { REAL_TIME, INSTANT };

// Returned by readChar when no more input will ever come.
inline constexpr int END_OF_INPUT = -1;

// What ended a wait for input.
enum class Arrival {
  KEYS,   // bytes of input: keys, or a pipe's or a file's bytes
  ENDED,  // the input has ended: no more will ever come
  // The window changed its size while the game waited; nothing was read. A
  // line being edited is drawn anew for it.
  WINDOW_CHANGED,
};

// What a wait for input brought.
struct Input {
  Arrival what = Arrival::ENDED;
  std::size_t size = 0;  // bytes copied, when keys arrived
};

// Who edits the lines the player types.
enum class LineInput {
  // The console hands over lines it edited itself (a terminal in line mode,
  // the Windows console), or the input is a pipe or a file: the bytes are
  // taken as they come.
  CONSOLE,
  // The console hands over each key as it is pressed, and shows nothing:
  // the game edits the line (line_editor.h), Ctrl-D being the end of input
  // as on a terminal.
  EDITED,
  // The same, where no key ends the input (a page).
  EDITED_WITHOUT_END,
};

// How a screen shows a clear.
enum class Clears {
  // It is never shown: the output is a pipe, a file or a dumb terminal,
  // which get the game's text alone.
  NOT_SHOWN,
  // The screen is cleared (on a terminal, the game's own screen).
  SCREEN,
  // As one empty line, for a player who reads plain lines in order.
  EMPTY_LINE,
};

// What a screen can be sent besides text.
struct ScreenFeatures {
  Clears clears = Clears::NOT_SHOWN;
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
  // Blocks until input arrives and copies at most `size` bytes of it into
  // `buffer`, or until the input has ended. Where the game edits the lines,
  // the wait also ends when the window changes its size: the Console knows
  // whether a line is shown that must be drawn anew, the back end only that
  // the window changed.
  virtual Input readInput(char* buffer, std::size_t size) = 0;
  // Whether a key (or the end of input) is waiting that readInput has not
  // yet handed over, without waiting for one.
  virtual bool keyWaiting() = 0;
  // How many columns the window has right now. 0 when the output is not a
  // window, or its width cannot be told: then no line is ever broken for it.
  virtual int screenColumns() = 0;
  // Whether what the player types shows on the screen as it is typed, Enter
  // included, as a terminal in line mode shows it.
  virtual bool echoesInput() = 0;
  // Who edits the lines the player types.
  virtual LineInput lineInput() = 0;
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
  virtual ~Console();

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

 protected:
  // Hooks for a console that records what the game asked of it (the
  // scripted console of the tests), each called as the game asks.
  virtual void onWrite(std::string_view /*laidOut*/) {}
  virtual void onTyped(char /*c*/, int /*delayMs*/) {}
  virtual void onClear() {}
  virtual void onColours() {}
  virtual void onSleep(int /*ms*/) {}
  virtual void onConsumed(std::string_view /*text*/) {}
  virtual void onEndOfInput() {}
  virtual void onKeyTest(bool /*pressed*/) {}
  virtual void onNoticeAside(std::string_view /*text*/) {}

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
  // Takes keys into the line editor until a line is ended, showing it as it
  // is edited, and makes what it delivers the pending input.
  bool editLine();
  // The keys the back end has, waiting for some; none at the end of input,
  // which from then on is the console's answer to every read. While the
  // editor shows a line (`editing`), a window that changes its size
  // meanwhile has the line drawn anew for its new width.
  std::optional<std::string> readKeys(bool editing);

  ConsoleBackend& backend_;
  Transcript* transcript_ = nullptr;
  PauseDeadlines deadlines_;
  bool clearPending_ = false;
  // A clear shown as an empty line comes after a row that holds something.
  bool clearEndsRow_ = false;
  // Nothing has been shown since a clear's empty line.
  bool emptyLineLast_ = false;
  bool passageOpen_ = false;
  TextSpeed speed_ = TextSpeed::NORMAL;
  ScreenRow row_;        // where the game's output and the echo leave the cursor
  std::string pending_;  // bytes read from the console, not yet taken
  std::size_t pendingStart_ = 0;
  bool ended_ = false;  // the input reported its end: it stays ended
  bool quitting_ = false;
  // Keys pressed and not yet edited: those typed after the Enter that ended
  // the last line, kept for the next one.
  std::string typedAhead_;
  // What the game took of the input and has not told yet.
  std::string entered_;
  std::optional<LineEditor> editor_;
};

}  // namespace tallowmere
