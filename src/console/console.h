// The narrow seam between the game and whatever console it runs on.
//
// Game code (the scenes, the story, the reader) calls only the free functions
// below. Behind them sits one back end at a time: the real terminal when the
// game is played, or a scripted console in the tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/text_speed.h"
#include "console/window_fit.h"

namespace tallowmere {

// How a back end waits: for real, or not at all. Every back end has a
// test-only build of the program that does not wait, so the shipped program
// keeps no switch for it.
enum class Pacing { REAL_TIME, INSTANT };

// Returned by readChar when no more input will ever come.
inline constexpr int END_OF_INPUT = -1;

// A console the game can be played on. The input side is one stream shared by
// every read of the game, so the bytes a back end delivers are kept here and
// handed out by the non-virtual reads; what one read leaves is what the next
// one gets.
class ConsoleBackend {
 public:
  ConsoleBackend() = default;
  ConsoleBackend(const ConsoleBackend&) = delete;
  ConsoleBackend& operator=(const ConsoleBackend&) = delete;
  virtual ~ConsoleBackend() = default;

  // Output: each call reaches the screen before it returns.
  virtual void write(std::string_view text) = 0;
  // One typed character, visible before the pause that follows it.
  virtual void writePaced(char c, int delayMs) = 0;
  // A whole passage typed out, each character written and paused as
  // writePaced does. The passage is laid out for the window before its first
  // character, so a word never moves to the next row half typed.
  virtual void writePacedText(std::string_view text, int delayMs);
  virtual void clear() = 0;
  virtual void setColours() = 0;
  virtual void sleep(int ms) = 0;

  // How many columns the window has right now. 0 when the output is not a
  // window, or its width cannot be told: then no line is ever broken for it.
  // Asked for each line or passage, so a window resized during play is laid
  // out anew from the next one.
  virtual int screenColumns() { return 0; }
  // Whether what the player types shows on this window (a terminal in line
  // mode echoes it, Enter included).
  virtual bool echoesInput() { return true; }

  // Lays `text` out for the window from where the cursor stands now (see
  // window_fit.h), and moves the cursor on past it.
  std::string layOut(std::string_view text);
  std::string layOut(const WrappedText& text);
  // The window was cleared: the cursor is at the top left.
  void homeCursor() { row_ = {}; }

  // How fast passages are typed out on this console, as the player chose.
  void setTextSpeed(TextSpeed speed) { speed_ = speed; }
  // Types out a passage already laid out, at the player's speed: paced as
  // writePacedText does, or whole in one write when the player wants it at once.
  void typeAtSpeed(std::string_view laidOut, int delayMs);

  // The shared input stream.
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
  // Blocks until input arrives and copies at most `size` bytes of it into
  // `buffer`. Returns 0 once the input has ended.
  virtual std::size_t readInput(char* buffer, std::size_t size) = 0;
  // Asks the console, without waiting, whether a key is waiting that the
  // game has not yet read into its own buffer.
  virtual bool pollKey() = 0;

  // Every read the game makes, before it is answered, whether the answer is
  // already waiting here or the console is asked for more.
  virtual void onRead() {}

  // Hooks for a back end that records what happens (the scripted console).
  virtual void onConsumed(std::string_view /*text*/) {}
  virtual void onEndOfInput() {}
  virtual void onKeyTest(bool /*pressed*/) {}

 private:
  bool fillBuffer();

  std::string pending_;  // bytes read from the console, not yet taken
  std::size_t pendingStart_ = 0;
  bool ended_ = false;  // the input reported its end: it stays ended
  bool quitting_ = false;
  ScreenRow row_;  // where the game's output and the echo leave the cursor
  TextSpeed speed_ = TextSpeed::NORMAL;
};

// Makes `backend` the console of the game for the lifetime of the scope,
// and puts the previous one back afterwards.
class ConsoleScope {
 public:
  explicit ConsoleScope(ConsoleBackend& backend);
  ConsoleScope(const ConsoleScope&) = delete;
  ConsoleScope& operator=(const ConsoleScope&) = delete;
  ~ConsoleScope();

 private:
  ConsoleBackend* previous_;
};

// The console operations the game calls.
void writeText(std::string_view text);
void writeText(const WrappedText& text);
// Types `text` out with `delayMs` after each character, at the speed the
// player chose.
void typeText(std::string_view text, int delayMs);
void typeText(const WrappedText& text, int delayMs);
void clearScreen();
void setConsoleColours();
int keyPressed();
void sleepMs(int ms);
int readChar();
std::size_t readLine(char* buffer, std::size_t size);

// Ends the game at a read that needed an answer but found the input over.
void quitGame();
bool quittingGame();

}  // namespace tallowmere
