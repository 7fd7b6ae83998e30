// Story passages: the wrap rule, typing, and the wait for Enter.
#include "console/paced_text.h"

#include <cstddef>

#include "console/console.h"

namespace tallowmere {
namespace {

constexpr std::size_t WRAP_WIDTH = 100;

void typeOut(Console& console, std::string_view text, int delayMs) {
  console.type(wrapText(text), delayMs);
}

}  // namespace

WrappedText wrapText(std::string_view text) {
  WrappedText wrapped{std::string(text), {}};
  bool wrapPending = false;
  for (std::size_t i = 0; i < wrapped.text.size(); ++i) {
    // The count runs over the whole text, not from the last break: after a break at 104 the next
    // is due from 200, not 204. With no space from 100 up to 230, two multiples pass but only one
    // newline goes in, at 230.
    if (i != 0 && i % WRAP_WIDTH == 0) {
      wrapPending = true;
    }
    if (wrapped.text[i] == ' ' && wrapPending) {
      // One byte replaces another, so the length and the offsets already recorded stay valid.
      wrapped.text[i] = '\n';
      wrapped.wrapPoints.push_back(i);
      wrapPending = false;
    }
  }
  return wrapped;
}

void printLine(Console& console, std::string_view text) {
  std::string line(text);
  line += '\n';
  console.write(line);
}

void printWrapped(Console& console, std::string_view text) {
  WrappedText line = wrapText(text);
  // Added after wrapping, so this newline is not among the wrap points.
  line.text += '\n';
  console.write(line);
}

void narrate(Console& console, std::string_view text, int delayMs) {
  typeOut(console, text, delayMs);
  console.write(" ");
}

void narrateAndWait(Console& console, std::string_view text, int delayMs) {
  typeOut(console, text, delayMs);
  flushLine(console);
}

void flushLine(Console& console) {
  console.waitFor(Show::ENTER_WANTED);
  int c = console.readChar();
  // The end of input must stop the loop too, as no newline may come before it.
  while (c != '\n' && c != END_OF_INPUT) {
    c = console.readChar();
  }
}

}  // namespace tallowmere
