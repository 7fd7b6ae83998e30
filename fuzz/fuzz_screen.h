// The fuzzers' console back end: the fuzzer's bytes as the player's input,
// handed over as a terminal in line mode hands it (a line a read) or as the
// keys of a keyboard whose lines the terminal layer's editor edits, on a
// window of a width; a clock that adds its pauses up; and nothing kept of
// what is shown but how much of the input the game took. A run costs the
// game's own work and no record of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "terminal/line_editor.h"
#include "terminal/terminal_screen.h"

namespace tallowmere::fuzzing {

class AddingClock final : public SteadyClock {
 public:
  std::int64_t nowNs() override { return nowNs_; }
  void sleepUntilNs(std::int64_t deadlineNs) override { nowNs_ = std::max(nowNs_, deadlineNs); }

 private:
  std::int64_t nowNs_ = 0;
};

// How the keys reach the game.
enum class Typing { AS_LINES, EDITED };

class FuzzScreen final : public ConsoleBackend, private KeyTerminal {
 public:
  // `keyArrivesAfterMs`: no key is waiting until the clock has reached this
  // time; a read that needs input moves the clock on to it.
  FuzzScreen(std::string_view input, Typing typing, int columns, long keyArrivesAfterMs = 0)
      : input_(input),
        typing_(typing),
        columns_(columns),
        keyArrivesNs_(static_cast<std::int64_t>(keyArrivesAfterMs) * 1'000'000) {}

  void show(std::span<const Shown> shown) override {
    for (const Shown& value : shown) {
      if (value.what == Show::ENTERED) {
        taken_ += value.text.size();
      }
    }
  }
  SteadyClock& clock() override { return clock_; }
  WrappedText layOut(const WrappedText& text, bool afterClear) override {
    return rows_.layOut(text, columns_, afterClear);
  }
  std::string readInput() override {
    if (typing_ == Typing::EDITED) {
      return lines_.readLine(*this, rows_.row());
    }
    std::string line = waitForKeys().keys;
    // A terminal in line mode shows what is typed.
    rows_.echoed(line, columns_);
    return line;
  }
  bool keyWaiting() override {
    return position_ >= input_.size() || clock_.nowNs() >= keyArrivesNs_ || lines_.keysHeld();
  }
  ScreenFeatures features() override { return {.colours = true}; }

  // The bytes of the input the game has not taken (in line mode, where the
  // bytes are the keys).
  std::size_t unread() const { return input_.size() - std::min(taken_, input_.size()); }

 private:
  // The keys as typed: a line a wait in line mode, all of them at once where
  // the editor takes them.
  Keys waitForKeys() override {
    if (position_ >= input_.size()) {
      return {};
    }
    clock_.sleepUntilNs(keyArrivesNs_);
    std::size_t end =
        typing_ == Typing::AS_LINES ? input_.find('\n', position_) : std::string_view::npos;
    end = end == std::string_view::npos ? input_.size() : end + 1;
    const std::string_view got = input_.substr(position_, end - position_);
    position_ = end;
    return {Arrival::KEYS, std::string(got)};
  }
  int columns() override { return columns_; }
  void draw(std::string_view /*echo*/) override {}

  std::string_view input_;
  std::size_t position_ = 0;
  std::size_t taken_ = 0;
  Typing typing_;
  int columns_;
  std::int64_t keyArrivesNs_;
  AddingClock clock_;
  TerminalRows rows_;
  EditedLines lines_;
};

}  // namespace tallowmere::fuzzing
