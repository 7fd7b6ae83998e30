// The scripted console that the tests play the game on.
#include "support/scripted_console.h"

#include <algorithm>
#include <cstring>

namespace tallowmere::testing {

ScriptedConsole::ScriptedConsole(std::string input, long keyArrivesAfterMs)
    : input_(std::move(input)), keyArrivesAfterMs_(keyArrivesAfterMs) {}

const std::string& ScriptedConsole::transcript() {
  close();
  return transcript_;
}

std::string_view ScriptedConsole::unread() const {
  return std::string_view(input_).substr(consumed_);
}

void ScriptedConsole::close() {
  if (open_ != Open::NOTHING) {
    transcript_ += '}';
    open_ = Open::NOTHING;
  }
}

void ScriptedConsole::mark(std::string_view marker) {
  close();
  transcript_ += marker;
}

void ScriptedConsole::write(std::string_view text) {
  close();
  transcript_ += text;
  ++writes_;
}

void ScriptedConsole::writePaced(char c, int delayMs) {
  if (open_ != Open::PACED || openDelayMs_ != delayMs) {
    close();
    transcript_ += '{' + std::to_string(delayMs) + '|';
    open_ = Open::PACED;
    openDelayMs_ = delayMs;
  }
  transcript_ += c;
  elapsedMs_ += delayMs;
  ++writes_;
}

void ScriptedConsole::clear() {
  mark("{clear}");
}

void ScriptedConsole::setColours() {
  mark("{colours}");
}

void ScriptedConsole::sleep(int ms) {
  mark("{sleep " + std::to_string(ms) + "}");
  elapsedMs_ += ms;
}

std::size_t ScriptedConsole::readInput(char* buffer, std::size_t size) {
  ++reads_;
  if (inputPosition_ >= input_.size()) {
    return 0;
  }
  // The player types their input only when the script says; waiting for it
  // costs virtual time, never real time.
  elapsedMs_ = std::max(elapsedMs_, keyArrivesAfterMs_);
  // Like a terminal in line mode: one line per read.
  const std::size_t lineEnd = input_.find('\n', inputPosition_);
  const std::size_t lineLength =
      (lineEnd == std::string::npos ? input_.size() : lineEnd + 1) - inputPosition_;
  const std::size_t count = std::min(lineLength, size);
  std::memcpy(buffer, input_.data() + inputPosition_, count);
  inputPosition_ += count;
  return count;
}

bool ScriptedConsole::pollKey() {
  return inputPosition_ >= input_.size() || elapsedMs_ >= keyArrivesAfterMs_;
}

void ScriptedConsole::onConsumed(std::string_view text) {
  consumed_ += text.size();
  if (open_ != Open::INPUT_ECHO) {
    close();
    transcript_ += "{in:";
    open_ = Open::INPUT_ECHO;
  }
  for (const char c : text) {
    if (c == '\n') {
      transcript_ += "\u21b5}\n";
      open_ = Open::NOTHING;
    } else {
      if (open_ != Open::INPUT_ECHO) {
        transcript_ += "{in:";
        open_ = Open::INPUT_ECHO;
      }
      transcript_ += c;
    }
  }
}

void ScriptedConsole::onEndOfInput() {
  mark("{eof}");
}

void ScriptedConsole::onKeyTest(bool pressed) {
  mark(pressed ? "{key? yes}" : "{key? no}");
}

}  // namespace tallowmere::testing
