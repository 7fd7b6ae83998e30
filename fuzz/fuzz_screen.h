// The fuzzers' console back end: the fuzzer's bytes as the player's input,
// handed over as a terminal in line mode hands it (a line a read) or as the
// keys of a keyboard whose lines the game edits (all at once), a clock that
// adds its pauses up, and nothing kept of what is shown but how much of the
// input the game took. A run costs the game's own work and no record of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"

namespace tallowmere::fuzzing {

class AddingClock final : public SteadyClock {
 public:
  std::int64_t nowNs() override { return nowNs_; }
  void sleepUntilNs(std::int64_t deadlineNs) override { nowNs_ = std::max(nowNs_, deadlineNs); }

 private:
  std::int64_t nowNs_ = 0;
};

class FuzzScreen final : public ConsoleBackend {
 public:
  // `keyArrivesAfterMs`: no key is waiting until the clock has reached this
  // time; a read that needs input moves the clock on to it.
  FuzzScreen(std::string_view input, LineInput lineInput, int columns, long keyArrivesAfterMs = 0)
      : input_(input),
        lineInput_(lineInput),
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
  Input readInput(char* buffer, std::size_t size) override {
    if (position_ >= input_.size()) {
      return {Arrival::ENDED};
    }
    clock_.sleepUntilNs(keyArrivesNs_);
    std::size_t end =
        lineInput_ == LineInput::CONSOLE ? input_.find('\n', position_) : std::string_view::npos;
    end = end == std::string_view::npos ? input_.size() : end + 1;
    const std::size_t count = std::min(end - position_, size);
    std::memcpy(buffer, input_.data() + position_, count);
    position_ += count;
    return {Arrival::KEYS, count};
  }
  bool keyWaiting() override {
    return position_ >= input_.size() || clock_.nowNs() >= keyArrivesNs_;
  }
  int screenColumns() override { return columns_; }
  // A terminal in line mode shows what is typed; where the game edits the
  // lines, only what the game writes shows.
  bool echoesInput() override { return lineInput_ == LineInput::CONSOLE; }
  LineInput lineInput() override { return lineInput_; }
  ScreenFeatures features() override { return {Clears::SCREEN, true, false}; }

  // The bytes of the input the game has not taken (in line mode, where the
  // bytes are the keys).
  std::size_t unread() const { return input_.size() - std::min(taken_, input_.size()); }

 private:
  std::string_view input_;
  std::size_t position_ = 0;
  std::size_t taken_ = 0;
  LineInput lineInput_;
  int columns_;
  std::int64_t keyArrivesNs_;
  AddingClock clock_;
};

}  // namespace tallowmere::fuzzing
