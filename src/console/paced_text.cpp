// Story passages: the wrap rule, typing, and the wait for Enter.
#include "console/paced_text.h"

#include <cstddef>

#include "console/console.h"

namespace tallowmere {
namespace {

constexpr std::size_t WRAP_WIDTH = 100;

void typeOut(std::string_view text, int delayMs) {
  typeText(wrapText(text), delayMs);
}

}  // namespace

WrappedText wrapText(std::string_view text) {
  WrappedText wrapped{std::string(text), {}};
  bool wrapPending = false;
  for (std::size_t i = 0; i < wrapped.text.size(); ++i) {
    if (i != 0 && i % WRAP_WIDTH == 0) {
      wrapPending = true;
    }
    if (wrapped.text[i] == ' ' && wrapPending) {
      wrapped.text[i] = '\n';
      wrapped.wrapPoints.push_back(i);
      wrapPending = false;
    }
  }
  return wrapped;
}

void printLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  writeText(line);
}

void printWrapped(std::string_view text) {
  WrappedText line = wrapText(text);
  line.text += '\n';
  writeText(line);
}

void narrate(std::string_view text, int delayMs) {
  typeOut(text, delayMs);
  writeText(" ");
}

void narrateAndWait(std::string_view text, int delayMs) {
  typeOut(text, delayMs);
  flushLine();
}

void flushLine() {
  int c = readChar();
  while (c != '\n' && c != END_OF_INPUT) {
    c = readChar();
  }
}

}  // namespace tallowmere
